// config_list_dlg.h — TConfigListDlg: the choice of the database configuration at every start.
#pragma once
#include <QDialog>
#include <QStringList>

#include "shell/paths.h"

class QComboBox;
class QPushButton;

namespace qx {

class TConfigListDlg : public QDialog {
    Q_OBJECT
public:
    explicit TConfigListDlg(QWidget* owner = nullptr);

    // Lists the names with the preselected one (an index into names).
    void Fill(const QStringList& names, int selected);
    // The answer after the dialog closed: OK with the selected name, or Cancel.
    ConfigChoice Choice() const;
    // Fills, centres on the screen and shows the dialog modally, even for a single configuration.
    ConfigChoice Execute(const QStringList& names, int selected);

    // LoadDBConfig's chooser that shows this dialog.
    static ConfigChooser Chooser();

    QComboBox* ConfigCombo() const { return combo_; }

private:
    QComboBox* combo_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace qx
