#include "Interaction.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>

bool Interaction::perform(QWidget* parent, const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const DbError& e) {
        error(parent, e.message(), e.details());
    } catch (const InputError& e) {
        error(parent, e.message());
    } catch (const std::exception& e) {
        error(parent, QString::fromStdString(e.what()));
    }
    return false;
}

void WidgetInteraction::error(QWidget* parent, const QString& text, const QString& details)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Ok, parent);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

void WidgetInteraction::warning(QWidget* parent, const QString& text, const QString& caption)
{
    QMessageBox::warning(parent, caption, text);
}

bool WidgetInteraction::question(QWidget* parent, const QString& text, const QString& caption)
{
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

int WidgetInteraction::showModal(QDialog& screen)
{
    return screen.exec();
}

void WidgetInteraction::quit(int exitCode)
{
    // Leaves every event loop, the nested ones of message boxes and modal
    // screens included.
    QCoreApplication::exit(exitCode);
}
