// first_run_dlg.h — TFirstRunDlg "Настройка рабочего места": the set-up of a workstation whose user
// settings hold no database configuration (or whose configuration lost its folders): the demo
// configuration in the user's data folder, or joining a firm's installation.
#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qx {

class TFirstRunDlg : public QDialog {
    Q_OBJECT
public:
    // `configName`: the configuration to set up again (its name preset, and the demo may replace
    // it); empty for a first set-up.
    explicit TFirstRunDlg(const QString& configName = QString(), QWidget* owner = nullptr);

    // Makes the configuration chosen: the demo one, or the firm's installation after its checks.
    // The first failing check or step is shown as an error and false returned: the dialog stays.
    bool Apply();
    // The configuration made by Apply (empty before).
    QString ConfigName() const { return made_; }
    // The folder the demo configuration goes to for the name typed.
    QString DemoDir() const;

    // Shows the dialog modally; the name of the configuration made, or empty after Cancel.
    QString Execute();
    // The desktop program's set-up step: shows this dialog for the configuration (empty: none yet).
    static std::function<QString(const QString& configName)> Runner();

private slots:
    void OkButClick();

private:
    void updateControls();
    void chooseFolder(QLineEdit* edit, const QString& caption);

    QString replaceable_;
    QString made_;
    QLineEdit* name_;
    QRadioButton* demo_;
    QLabel* demoDir_;
    QRadioButton* join_;
    QWidget* joinBox_;
    QLineEdit* catalogDir_;
    QLineEdit* serverDir_;
    QLineEdit* reportDir_;
    QLineEdit* registryURL_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace qx
