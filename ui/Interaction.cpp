#include "Interaction.h"

#include "Errors.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>
#include <QTextDocument>
#include <QToolBar>

#include <QDialog>
#include <QMessageBox>
#include <memory>

bool Interaction::perform(QWidget* parent, const std::function<void()>& command)
{
    // A command that takes a while shows the busy cursor; a message or a screen
    // it shows takes the person's ordinary cursor back (see WidgetInteraction).
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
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

namespace {

// While a message or a screen waits for the person, the busy cursors of the
// commands that led to it are put aside.
class OrdinaryCursor {
public:
    OrdinaryCursor()
    {
        while (QGuiApplication::overrideCursor()) {
            QGuiApplication::restoreOverrideCursor();
            ++m_depth;
        }
    }
    ~OrdinaryCursor()
    {
        for (int i = 0; i < m_depth; ++i)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }

private:
    int m_depth = 0;
};

}   // namespace

void WidgetInteraction::error(QWidget* parent, const QString& text, const QString& details)
{
    const OrdinaryCursor cursor;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Ok, parent);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

void WidgetInteraction::warning(QWidget* parent, const QString& text, const QString& caption)
{
    const OrdinaryCursor cursor;
    QMessageBox::warning(parent, caption, text);
}

void WidgetInteraction::inform(QWidget* parent, const QString& text, const QString& caption)
{
    const OrdinaryCursor cursor;
    QMessageBox::information(parent, caption, text);
}

bool WidgetInteraction::question(QWidget* parent, const QString& text, const QString& caption, Answer preferred)
{
    const OrdinaryCursor cursor;
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 preferred == Answer::Yes ? QMessageBox::Yes : QMessageBox::No)
           == QMessageBox::Yes;
}

int WidgetInteraction::showModal(QDialog& screen)
{
    const OrdinaryCursor cursor;
    return screen.exec();
}

QString WidgetInteraction::saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                        const QString& filter)
{
    const OrdinaryCursor cursor;
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString WidgetInteraction::openFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    const OrdinaryCursor cursor;
    return QFileDialog::getOpenFileName(parent, caption, {}, filter);
}

void WidgetInteraction::print(QWidget* parent, const QTextDocument& document, const QString& title, bool landscape)
{
    const OrdinaryCursor cursor;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(title);
    putPrintFirst(preview);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter* to) { document.print(to); });
    preview.exec();
}

void putPrintFirst(QPrintPreviewDialog& preview)
{
    auto* bar = preview.findChild<QToolBar*>();
    if (!bar)
        return;
    const QString wanted[] = {QCoreApplication::translate("QPrintPreviewDialog", "Print"),
                              QCoreApplication::translate("QPrintPreviewDialog", "Page setup")};
    QList<QAction*> moved;
    for (const QString& text : wanted)
        for (QAction* action : bar->actions())
            if (action->text() == text)
                moved << action;
    if (moved.isEmpty())
        return;
    QAction* first = bar->actions().constFirst();
    for (QAction* action : std::as_const(moved)) {
        bar->removeAction(action);
        bar->insertAction(first, action);
    }
    bar->insertSeparator(first);
}

namespace {

constexpr int PdfResolution = 300;

QPageLayout a4(bool landscape)
{
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

// The resolution a document without a paint device is laid out at: its fonts'
// points become pixels at this many per inch (the screen's).
int layoutDpi()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchX());
    return 100;
}

}   // namespace

std::unique_ptr<QTextDocument> onA4(const QTextDocument& document, bool landscape)
{
    // The page in the document's own units, so that a 9-point font stays 9
    // points on the page and a table of 100 % is as wide as the paper.
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setPageSize(a4(landscape).paintRectPixels(layoutDpi()).size());
    return copy;
}

int writePdf(const QTextDocument& document, const QString& path, bool landscape)
{
    QPdfWriter pdf(path);
    pdf.setPageLayout(a4(landscape));
    pdf.setResolution(PdfResolution);
    const std::unique_ptr<QTextDocument> copy = onA4(document, landscape);
    copy->print(&pdf);
    return copy->pageCount();
}

void WidgetInteraction::quit(int exitCode)
{
    // Leaves every event loop, the nested ones of message boxes and modal
    // screens included.
    QCoreApplication::exit(exitCode);
}
