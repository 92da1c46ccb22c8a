#pragma once
// The explorer's navigation bar (dialog 181): Back, Forward and Up buttons.

#include <QWidget>

#include <array>

class QAbstractButton;

class CDirNavBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 181;
    static constexpr int kBarId = 59397;
    static constexpr int IDC_DIRBACK = 1057;
    static constexpr int IDC_DIRNEXT = 1058;
    static constexpr int IDC_DIRUP = 1059;

    explicit CDirNavBar(QWidget* parent = nullptr);

    /// Attaches the buttons' pictures and tooltips; Back and Forward start disabled.
    void OnInitBar();
    void EnableButton(int id, bool enabled);
    bool IsButtonEnabled(int id) const;
    QAbstractButton* button(int id) const;

signals:
    /// One of the three buttons was pressed (its control id).
    void commandIssued(int id);

private:
    std::array<QAbstractButton*, 3> buttons_{};
};
