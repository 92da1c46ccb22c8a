#pragma once
// A horizontal slider without tick marks. Made transparent, it shows its
// parent's background (a bar's ramp) behind its channel and thumb instead of
// a plain box.

#include <QSlider>

class CTransparentSlider : public QSlider {
    Q_OBJECT
public:
    explicit CTransparentSlider(QWidget* parent = nullptr);

    void MakeTransparent(bool flag);
    bool transparent() const { return transparent_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool transparent_ = false;
};
