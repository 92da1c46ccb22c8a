#pragma once
// The path field over the folder tree: it shows the folder the list shows,
// and takes a typed or pasted path (Enter goes there). What cannot be opened
// is said in a line below the field, and nothing else changes; Escape puts
// the shown folder back.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

class CFolderPathBar : public QWidget {
    Q_OBJECT
public:
    explicit CFolderPathBar(QWidget* parent = nullptr);

    /// The folder now shown (empty for a place without a path); the field
    /// takes it unless the user is typing in it.
    void SetPath(const QString& folder);
    QString shownPath() const { return shownPath_; }
    /// Drops what was typed: the field shows the folder shown again.
    void Reset();
    /// A sentence under the field, until the field's text changes; empty hides it.
    void ShowMessage(const QString& text);
    QString message() const;

    QLineEdit* edit() const { return edit_; }

    /// What a typed path names: surrounding blanks and one pair of quotes go,
    /// a file: URL becomes its path, "~" is the home folder, and a relative
    /// path is taken from `base`; the result is cleaned ("a/../b" is "b").
    /// Empty for an empty text or an address that is not a local file.
    static QString ResolveTypedPath(const QString& text, const QString& base);

signals:
    /// Enter was pressed on the field's text.
    void pathEntered(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    QLabel* message_;
    QString shownPath_;
};
