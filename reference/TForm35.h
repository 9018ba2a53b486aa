#pragma once

#include "ListScreen.h"

class TDataModule6;
class TForm58;

// The administration of roles: roles are added, renamed, made active or
// inactive, never deleted.
class TForm35 : public ListScreen {
    Q_OBJECT
public:
    TForm35(TDataModule6& dm, Interaction& interaction, TForm58& editor);

    void prepareBrowse();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void add() override;
    void change() override;
};
