#pragma once

#include <QDialog>

class TDataModule6;
class Interaction;

// The main window: the firm's logo and the main menu from which every working
// screen is opened.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    TForm1(TDataModule6& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    TDataModule6& m_dm;
    Interaction& m_interaction;
};
