/*
 * Builds a dialog from a name, a status text and a small movie view. The movie bytes go to the
 * view and are also kept, so that the Preview button can load them again into a separate
 * full-screen window. LoadMovie therefore has to come before the button is of use.
 */
#include "programs/SaverPreviewDialog.h"

#include "programs/MovieView.h"
#include "programs/ScreenSaverWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SaverPreviewDialog::SaverPreviewDialog(const QString& name, const QString& status, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Screen Saver"));
    auto* title = new QLabel(this);
    // Plain text keeps Qt from reading a package name such as "<b>Stars</b>" as markup.
    title->setTextFormat(Qt::PlainText);
    title->setText(name);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    preview_ = new MovieView(this);
    preview_->SetFit(MovieView::Fit::Letterbox);
    preview_->SetFrameColor(Qt::black);
    preview_->setFixedSize(320, 240);

    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->setText(status);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* tryIt = buttons->addButton(QStringLiteral("Preview"), QDialogButtonBox::ActionRole);
    connect(tryIt, &QPushButton::clicked, this, &SaverPreviewDialog::OnTryFullScreen);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(preview_, 0, Qt::AlignHCenter);
    layout->addWidget(status_);
    layout->addWidget(buttons);
}

bool SaverPreviewDialog::LoadMovie(const std::vector<std::uint8_t>& bytes)
{
    movie_ = bytes;
    return preview_->LoadMovie(movie_);
}

QString SaverPreviewDialog::StatusText() const { return status_->text(); }

void SaverPreviewDialog::OnTryFullScreen()
{
    // Without a parent it is a top-level window of its own, and WA_DeleteOnClose frees it when
    // input ends it.
    auto* saver = new ScreenSaverWindow;
    saver->setAttribute(Qt::WA_DeleteOnClose);
    if (!saver->LoadMovie(movie_)) {
        // A window that was never shown gets no close to delete it, so it is freed by hand.
        delete saver;
        return;
    }
    saver->ShowFullScreen();
}
