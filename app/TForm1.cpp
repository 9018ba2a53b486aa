/*
 * Builds the main window as a dialog titled and labelled with the program's name in large bold
 * centred type, with object names set so widgets can be found by name.
 */
#include "TForm1.h"

#include <QLabel>
#include <QVBoxLayout>

TForm1::TForm1(TDataModule6& dm, Interaction& interaction, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_interaction(interaction)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("VIZODI.ERP"));
    auto* logo = new QLabel(QStringLiteral("VIZODI.ERP"), this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setAlignment(Qt::AlignCenter);
    QFont font = logo->font();
    font.setPointSize(28);
    font.setBold(true);
    logo->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(logo);
    resize(800, 500);
}
