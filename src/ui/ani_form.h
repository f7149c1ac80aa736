// ani_form.h — TAniForm: the progress window of long operations ("Процесс"): an animation strip,
// a bold message and a progress bar from 0 to 100.
#pragma once
#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QMovie;
class QProgressBar;
class QTimer;

namespace qx {

// The animation strip: a painted run of sash frames, or a GIF chosen by the caller. It runs only
// while it is told to (while its window is active).
class TAnimationStrip : public QWidget {
    Q_OBJECT
public:
    explicit TAnimationStrip(QWidget* parent = nullptr);
    ~TAnimationStrip() override;
    // An animated picture instead of the painted strip; an empty name goes back to the strip.
    void SetMovie(const QString& fileName);
    void SetRunning(bool running);
    bool Running() const { return running_; }
    // The frame shown (advances while running).
    int Frame() const { return frame_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    QMovie* movie_ = nullptr;
    bool running_ = false;
    int frame_ = 0;
};

// Usage: TAniForm progress(owner); progress.Show("Пересчет заказа..."); for (…) { work;
// progress.SetPosition(percent); } — the window repaints (and its animation moves) while the work
// runs on the user-interface thread; other windows take no input meanwhile. Free it when done.
class TAniForm : public QWidget {
    Q_OBJECT
public:
    explicit TAniForm(QWidget* owner = nullptr);

    // Shows the window centred on the screen, modal to the program, with the message.
    void Show(const QString& text = QStringLiteral("Процесс..."));
    void SetText(const QString& text);
    void SetPosition(int percent);
    int Position() const;
    QString Text() const;
    TAnimationStrip* Animation() const { return strip_; }

    // Lets the window repaint during long work: runs the pending events other than user input,
    // at most every 30 ms.
    void KeepResponsive();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TAnimationStrip* strip_;
    QLabel* label_;
    QProgressBar* bar_;
    QElapsedTimer lastEvents_;
};

}  // namespace qx
