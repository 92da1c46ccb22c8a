#pragma once
// The two questions asked at start-up until the user ticks "Do not ask me
// again.": dialog 204 "Overview" and dialog 207 "Free SWF Library".

#include <QDialog>

class QCheckBox;
class QPushButton;

class CFirstRunPromptDlg : public QDialog {
    Q_OBJECT
public:
    enum Kind { Overview = 204, FreeSwfLibrary = 207 };
    static constexpr int IDC_DO_NOT_ASK = 1058;
    static constexpr int IDYES_BUTTON = 1;
    static constexpr int IDNO_BUTTON = 2;

    explicit CFirstRunPromptDlg(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return promptKind; }

    /// 1 when "Do not ask me again." was ticked at closing.
    int doNotAsk = 0;

    void reject() override;

private:
    // Every way of closing stores the answer to "Do not ask me again." first:
    // 1 (ask again) when the box is clear, 0 when it is ticked.
    void CloseWith(int result);

    Kind promptKind;
    QCheckBox* doNotAskBox = nullptr;
    QPushButton* yesButton = nullptr;
    QPushButton* noButton = nullptr;
};
