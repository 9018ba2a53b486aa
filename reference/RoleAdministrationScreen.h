#pragma once

#include "ListScreen.h"

class DataModule;
class RoleEditor;

// The administration of roles: roles are added, renamed, made active or
// inactive, never deleted.  "Входы…" lists the program's logins, where an
// administrator adds or disables one.
class RoleAdministrationScreen : public ListScreen {
    Q_OBJECT
public:
    RoleAdministrationScreen(DataModule& dm, Interaction& interaction, RoleEditor& editor);

    void prepareBrowse();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    DataModule& m_dm;
};
