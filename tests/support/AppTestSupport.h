#pragma once
// Shared by the main-window and volume tests: the application object, a private
// home for every setting and temporary file, and a driver that answers the modal
// boxes a command opens, recording what they said.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']'; }

namespace apptest {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "kelvane-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

/// A member to put first in a fixture so that widgets after it have an application.
struct AppGuard {
    AppGuard() { App(); }
};

/// A throw-away home: settings, system folder, temporary folder and HOME all
/// point inside one temporary folder for the life of the object.
class PrivateHome {
public:
    PrivateHome()
    {
        root = dir.path();
        for (const char* sub : {"config", "system", "tmp", "home", "bin"})
            QDir(root).mkpath(sub);
        Set("KELVANE_CONFIG_DIR", root + "/config");
        Set("KELVANE_SYSTEM_DIR", root + "/system");
        Set("TMPDIR", root + "/tmp");
        Set("HOME", root + "/home");
        Set("XDG_CONFIG_HOME", root + "/home/.config");
        Set("XDG_DATA_HOME", root + "/home/.local/share");
        // Stand-in programs come first on PATH; nothing of the machine's own
        // browser or mail program can be reached from a test.
        Set("PATH", root + "/bin:/usr/bin:/bin");
        Unset("BROWSER");
    }
    ~PrivateHome()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name.c_str(), it->value);
            else
                qunsetenv(it->name.c_str());
        }
    }

    QString Path(const QString& sub) const { return root + "/" + sub; }
    QString Bin() const { return root + "/bin"; }
    QString Tmp() const { return root + "/tmp"; }

    /// A stand-in program on PATH (or anywhere) that appends each of its
    /// arguments, one a line, to `record` and then exits with `exitCode`.
    QString StandIn(const QString& name, const QString& record, int exitCode = 0, const QString& folder = {}) const
    {
        const QString path = (folder.isEmpty() ? Bin() : folder) + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QStringLiteral("#!/bin/sh\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '%1.part'\n"
                               "/bin/mv '%1.part' '%1'\n"
                               "exit %2\n")
                    .arg(record)
                    .arg(exitCode)
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    void Set(const char* name, const QString& value)
    {
        Remember(name);
        qputenv(name, value.toLocal8Bit());
    }
    void Unset(const char* name)
    {
        Remember(name);
        qunsetenv(name);
    }

private:
    struct Saved {
        std::string name;
        bool wasSet;
        QByteArray value;
    };
    void Remember(const char* name) { saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)}); }

    QTemporaryDir dir;
    QString root;
    std::vector<Saved> saved;
};

/// Waits (running the event loop) until `file` exists; returns its lines.
inline QStringList WaitForRecord(const QString& file, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(file) && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

/// Runs the event loop for a while (for things that must NOT happen).
inline void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

/// Answers modal dialogs as they appear, in order, and records each one.
class ModalDriver : public QObject {
public:
    struct Seen {
        QString className;
        QString title;
        QString text;  // a message box's text
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    using Answer = std::function<void(QWidget*)>;

    ModalDriver()
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [this] { Poll(); });
        timer.start();
    }

    /// Queues the answer for the next modal dialog. Without one, a dialog is rejected.
    void Then(Answer a) { answers.push_back(std::move(a)); }
    void ThenButton(QMessageBox::StandardButton b)
    {
        Then([b](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->button(b))
                box->button(b)->click();
        });
    }
    /// Clicks the push button whose text is `text` (after ticking the check box when asked).
    void ThenClick(const QString& text, bool tickCheckBox = false)
    {
        Then([text, tickCheckBox](QWidget* w) {
            if (tickCheckBox)
                for (auto* box : w->findChildren<QCheckBox*>())
                    box->setChecked(true);
            for (auto* b : w->findChildren<QAbstractButton*>())
                if (b->text().remove('&') == text) {
                    b->click();
                    return;
                }
        });
    }
    void ThenEscape()
    {
        Then([](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
    }

    std::vector<Seen> seen;

private:
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == current || !w->isVisible())
            return;
        current = w;
        Seen s;
        s.className = w->metaObject()->className();
        s.title = w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            s.text = box->text();
            s.icon = box->icon();
        }
        seen.push_back(s);
        Answer a;
        if (!answers.empty()) {
            a = std::move(answers.front());
            answers.pop_front();
        }
        QPointer<QWidget> target = w;
        QTimer::singleShot(0, this, [this, target, a] {
            if (!target)
                return;
            if (a)
                a(target);
            else if (auto* d = qobject_cast<QDialog*>(target.data()))
                d->reject();
            current = nullptr;
        });
    }

    QTimer timer;
    QPointer<QWidget> current;
    std::deque<Answer> answers;
};

}  // namespace apptest
