// options_dlg.h — TOptionsDlg "Параметры": the program's five behaviour switches.
#pragma once
#include <QDialog>

class QCheckBox;

namespace qx {

class TqxfSetup;

class TOptionsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOptionsDlg(QWidget* owner = nullptr);

    // The check boxes from the settings, and back.
    void Fill(const TqxfSetup& setup);
    void Apply(TqxfSetup& setup) const;
    // Shows the run's settings; true when closed with OK, after which (only) they are written
    // back to the settings object.
    bool Execute();

private:
    QCheckBox* alertIfNotFull_;
    QCheckBox* autoLoadCurrency_;
    QCheckBox* autoReg_;
    QCheckBox* autoOpenReg_;
    QCheckBox* moveToRecycled_;
};

}  // namespace qx
