#pragma once

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QPrintPreviewDialog;
class QTextDocument;
class QWidget;

// Everything the program says to the person, asks of them, or shows them as a
// modal screen goes through here.  The program uses WidgetInteraction; tests put
// in one that records the messages, answers the questions and acts on the screens.
class Interaction {
public:
    virtual ~Interaction() = default;

    // Caption "Ошибка", error icon; `details`, when given, under "Подробности"
    // (the database's own text where `text` says it plainly).
    virtual void error(QWidget* parent, const QString& text, const QString& details = {}) = 0;
    // Warning icon; the caption is "Внимание" or "Запрос" as each screen says.
    virtual void warning(QWidget* parent, const QString& text, const QString& caption) = 0;
    // Information icon: what a finished command did.
    virtual void inform(QWidget* parent, const QString& text, const QString& caption) = 0;
    // Yes and No buttons, question icon; true for Yes.  Enter answers
    // `preferred`: No for a question before undoing or deleting, Yes for one
    // before keeping what the person did.
    enum class Answer { No, Yes };
    virtual bool question(QWidget* parent, const QString& text, const QString& caption,
                          Answer preferred = Answer::No) = 0;
    // Shows a screen modally and returns its result (QDialog::Accepted or Rejected).
    virtual int showModal(QDialog& screen) = 0;
    // Ends the program: every window, the open message box included, closes.
    virtual void quit(int exitCode) = 0;
    // Where to save a file ("Сохранить как"); empty when the person cancels.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter) = 0;
    // Which file to open ("Открыть"); empty when the person cancels.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
    // Shows a document before printing it (on paper or to PDF).
    virtual void print(QWidget* parent, const QTextDocument& document, const QString& title, bool landscape) = 0;

    // Runs a person's command.  A database error or unusable input stops it and is
    // shown as an error with the database's (or the check's) own words; returns
    // whether the command ran to its end.
    bool perform(QWidget* parent, const std::function<void()>& command);

    // A screen's command as a slot: `screen->*command()` run through perform().
    template <class Screen>
    std::function<void()> command(Screen* screen, void (Screen::*command)())
    {
        return [this, screen, command] { perform(screen, [screen, command] { (screen->*command)(); }); };
    }
};

class WidgetInteraction final : public Interaction {
public:
    void error(QWidget* parent, const QString& text, const QString& details = {}) override;
    void warning(QWidget* parent, const QString& text, const QString& caption) override;
    void inform(QWidget* parent, const QString& text, const QString& caption) override;
    bool question(QWidget* parent, const QString& text, const QString& caption, Answer preferred) override;
    int showModal(QDialog& screen) override;
    void quit(int exitCode) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    void print(QWidget* parent, const QTextDocument& document, const QString& title, bool landscape) override;
};

// The preview's "Печать" and page setup first on its toolbar, where a narrow
// screen (1024×768) shows them, not in the toolbar's overflow at its end.
void putPrintFirst(QPrintPreviewDialog& preview);

// A copy of the document laid out on the A4 page (10 mm margins) of its PDF.
std::unique_ptr<QTextDocument> onA4(const QTextDocument& document, bool landscape);
// A document on A4 paper, landscape or not, written to a PDF file; the number
// of pages.
int writePdf(const QTextDocument& document, const QString& path, bool landscape);
