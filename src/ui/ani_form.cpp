// ani_form.cpp — the progress window and its animation strip.
#include "ui/ani_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {

// Interval of the painted animation's timer, the number of frames it cycles through, and the
// shortest gap between two rounds of event processing in KeepResponsive.
constexpr int kFrameMs = 90;
constexpr int kFrames = 12;
constexpr int kResponsiveMs = 30;

}  // namespace

TAnimationStrip::TAnimationStrip(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("Animate"));
    timer_->setInterval(kFrameMs);
    // Each tick moves the painted strip one frame further, wrapping from 11 back to 0, and
    // repaints.
    connect(timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % kFrames;
        update();
    });
}

TAnimationStrip::~TAnimationStrip() = default;

// Replaces any earlier movie; a file that cannot be read as a movie leaves the painted strip in
// place. SetRunning(running_) then applies the current running state to the new source, so a
// running strip keeps running after the switch.
void TAnimationStrip::SetMovie(const QString& fileName) {
    delete movie_;
    movie_ = nullptr;
    if (!fileName.isEmpty()) {
        movie_ = new QMovie(fileName, QByteArray(), this);
        if (!movie_->isValid()) {
            delete movie_;
            movie_ = nullptr;
        } else {
            // Every new frame of the movie repaints the widget.
            connect(movie_, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
        }
    }
    SetRunning(running_);
    update();
}

void TAnimationStrip::SetRunning(bool running) {
    running_ = running;
    // With a movie the timer is always stopped, so only one source animates; a movie that was
    // never started is started explicitly when running is asked for.
    if (movie_) {
        timer_->stop();
        movie_->setPaused(!running);
        if (running && movie_->state() == QMovie::NotRunning) movie_->start();
        return;
    }
    if (running)
        timer_->start();
    else
        timer_->stop();
}

QSize TAnimationStrip::sizeHint() const {
    return {300, 44};
}

void TAnimationStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (movie_) {
        const QPixmap pixmap = movie_->currentPixmap();
        // The movie frame is scaled to fit the widget with its aspect ratio kept and drawn from
        // the top-left corner.
        p.drawPixmap(QRect(QPoint(0, 0), pixmap.size().scaled(size(), Qt::KeepAspectRatio)), pixmap);
        return;
    }
    // A row of small sash frames; one after another gets its hardware (highlighted).
    const int count = 6;
    const int gap = 10;
    const int h = height() - 8;
    // The sash width is the smaller of an equal share of the width after seven gaps and three
    // quarters of the height; at 300 by 44 pixels, h = 36, the share is (300 − 70) / 6 = 38 and 36
    // * 3 / 4 = 27, so w = 27, total = 212 and x starts at 44.
    const int w = std::min((width() - gap * (count + 1)) / count, h * 3 / 4);
    const int total = count * w + (count - 1) * gap;
    int x = (width() - total) / 2;
    // lit runs from 0 to 11. Values 0 to 5 and 6 to 11 light the same sash (lit or lit − 6), and
    // every sash before it is drawn as done. Frame 8, for example, lights sash 2 with sashes 0 and
    // 1 done, so the run plays twice per cycle of 12 frames.
    const int lit = frame_ % (count * 2);
    for (int i = 0; i < count; ++i, x += w + gap) {
        const QRect frameRect(x, 4, w, h);
        const bool on = i == lit || i == lit - count;
        const bool done = lit < count ? i < lit : i < lit - count;
        p.setPen(QPen(QColor(0x12, 0x35, 0x5b), 2));
        p.setBrush(on ? QColor(0xf2, 0xb6, 0x32) : done ? QColor(0xd6, 0xe6, 0xf5) : QColor(0xf4, 0xf6, 0xf8));
        p.drawRect(frameRect.adjusted(1, 1, -1, -1));
        p.setBrush(QColor(0x12, 0x35, 0x5b));
        // A small rounded bar near the right edge at mid-height, drawn in the dark outline colour
        // on every sash.
        p.drawRoundedRect(QRect(frameRect.right() - 7, frameRect.center().y() - 5, 3, 10), 1.5, 1.5);
    }
}

TAniForm::TAniForm(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AniForm"));
    setWindowTitle(QStringLiteral("Процесс"));
    // Application-modal: other windows take no user input while this one is shown.
    setWindowModality(Qt::ApplicationModal);
    strip_ = new TAnimationStrip(this);
    label_ = new QLabel(QStringLiteral("Процесс..."), this);
    label_->setObjectName(QStringLiteral("MessageLab"));
    label_->setTextFormat(Qt::PlainText);
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    label_->setBuddy(bar_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->addWidget(strip_);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    setFixedSize(360, 140);
}

// Invalidating the timer before KeepResponsive makes the first call process events at once, so the
// window paints right away whatever the earlier throttle says.
void TAniForm::Show(const QString& text) {
    SetText(text);
    CenterOnScreen(*this);
    show();
    raise();
    activateWindow();
    lastEvents_.invalidate();
    KeepResponsive();
}

// Each setter calls KeepResponsive itself, so a work loop that only sets text or position still
// lets the window repaint.
void TAniForm::SetText(const QString& text) {
    label_->setText(text);
    KeepResponsive();
}

// Values outside 0 to 100 are clamped; for example, 130 shows as 100 and −5 as 0.
void TAniForm::SetPosition(int percent) {
    bar_->setValue(std::clamp(percent, 0, 100));
    KeepResponsive();
}

int TAniForm::Position() const {
    return bar_->value();
}

QString TAniForm::Text() const {
    return label_->text();
}

// Does nothing while hidden. Calls closer than 30 ms to the last round are skipped, and user input
// stays queued until the work ends.
void TAniForm::KeepResponsive() {
    if (!isVisible()) return;
    if (lastEvents_.isValid() && lastEvents_.elapsed() < kResponsiveMs) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    lastEvents_.start();
}

void TAniForm::changeEvent(QEvent* event) {
    // The animation runs only while the window is both visible and active, and it stops when
    // another window takes activation.
    if (event->type() == QEvent::ActivationChange) strip_->SetRunning(isVisible() && isActiveWindow());
    QWidget::changeEvent(event);
}

void TAniForm::showEvent(QShowEvent* event) {
    // On showing, the animation starts only if the window is already active; otherwise a later
    // activation change starts it.
    strip_->SetRunning(isActiveWindow());
    QWidget::showEvent(event);
}

void TAniForm::hideEvent(QHideEvent* event) {
    strip_->SetRunning(false);
    QWidget::hideEvent(event);
}

void TAniForm::closeEvent(QCloseEvent* event) {
    // The work decides when the window goes; the user's close button does not stop it.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

}  // namespace qx
