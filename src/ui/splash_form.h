// splash_form.h — TSplashForm: the window shown while the program starts.
#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

namespace qx {

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    TSplashForm();

    // Shows the window centred on the screen and paints it at once.
    void ShowNow();
    // The status line (LoadLab) and the progress bar (0 to 100), each painted at once.
    void SetStatus(const QString& text);
    void SetProgress(int value);
    QString Status() const;
    int Progress() const;

private:
    QLabel* loadLab_;
    QProgressBar* progressBar_;
};

}  // namespace qx
