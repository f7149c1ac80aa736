// splash_form.cpp — the splash window's picture, captions, status line and progress bar.
#include "ui/splash_form.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "common/version.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

// A frameless splash window of fixed 312 × 125 pixels. The palette's Window colour is set to
// white, and autoFillBackground makes Qt actually paint it, so every area outside the panel shows
// white.
TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("Quarnix ФУРНИТУРА"));
    setFixedSize(312, 125);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The white panel with its lowered inner bevel.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    // The 2-pixel margin leaves a white strip around the panel so its sunken bevel stays visible
    // against the window edge.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addWidget(panel);

    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Image"));
    QPixmap pixmap(56, 56);
    // The pixmap is cleared to transparent first, so any area the SVG leaves unpainted shows the
    // panel and not undefined pixels.
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        QSvgRenderer(QStringLiteral(":/ui/quarnix.svg")).render(&painter);
    }
    picture->setPixmap(pixmap);

    auto* title = new QLabel(QStringLiteral("ФУРНИТУРА "), panel);
    title->setObjectName(QStringLiteral("TitleLab"));
    // The style hint picks a serif fallback where this family is missing; the sans font below does
    // the same.
    QFont serif(QStringLiteral("Times New Roman"));
    serif.setStyleHint(QFont::Serif);
    serif.setPixelSize(21);
    serif.setBold(true);
    title->setFont(serif);
    title->setStyleSheet(QStringLiteral("color: #24496e;"));

    auto* version = new QLabel(QStringLiteral("ВЕРСИЯ %1").arg(GetExeVersion()), panel);
    version->setObjectName(QStringLiteral("VersionLab"));
    QFont sans(QStringLiteral("Arial"));
    sans.setStyleHint(QFont::SansSerif);
    sans.setBold(true);
    sans.setPixelSize(12);
    version->setFont(sans);
    version->setStyleSheet(QStringLiteral("color: #c00000;"));

    loadLab_ = new QLabel(QStringLiteral("Загрузка..."), panel);
    loadLab_->setObjectName(QStringLiteral("LoadLab"));
    progressBar_ = new QProgressBar(panel);
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(12);

    auto* captions = new QVBoxLayout;
    captions->setSpacing(2);
    captions->addWidget(title);
    captions->addWidget(version);
    // The stretch keeps the title and version at the top of the column, beside the picture.
    captions->addStretch();
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(picture);
    // Stretch factor 1 gives the captions all remaining width while the picture keeps its 56-pixel
    // size.
    top->addLayout(captions, 1);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addWidget(loadLab_);
    layout->addWidget(progressBar_);
}

void TSplashForm::ShowNow() {
    CenterOnScreen(*this);
    show();
    raise();
    // The window is mapped and painted before the work begins; nothing has been posted yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // repaint paints synchronously, so the window is drawn before the caller blocks the event loop
    // with startup work.
    repaint();
}

void TSplashForm::SetStatus(const QString& text) {
    // repaint, not update, so the new text appears at once even though startup work keeps the
    // event loop from running.
    loadLab_->setText(text);
    loadLab_->repaint();
}

void TSplashForm::SetProgress(int value) {
    progressBar_->setValue(value);
    progressBar_->repaint();
}

QString TSplashForm::Status() const {
    return loadLab_->text();
}

int TSplashForm::Progress() const {
    return progressBar_->value();
}

}  // namespace qx
