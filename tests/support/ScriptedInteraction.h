#pragma once

#include "Interaction.h"

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <vector>

// The person, played by a test: every message is recorded, questions are
// answered from a script, and a screen shown modally is handed to the test's
// handler for that screen (by object name), which acts on it as a person would;
// the screen's result (Rejected unless the handler's actions accepted it) is
// what the modal showing returns.
class ScriptedInteraction final : public Interaction {
public:
    struct Message {
        QString kind;   // "error", "warning", "information" or "question"
        QString caption;
        QString text;
        QString details;
        bool yesByDefault = false;   // a question Enter answers with Yes
    };

    std::vector<Message> messages;
    std::deque<bool> answers;                                   // Yes = true
    std::map<QString, std::function<void(QDialog&)>> screens;   // by object name
    std::vector<QString> shown;                                 // object names, in order
    std::vector<int> quits;                                     // exit codes asked for

    void error(QWidget* parent, const QString& text, const QString& details = {}) override;
    void warning(QWidget* parent, const QString& text, const QString& caption) override;
    void inform(QWidget* parent, const QString& text, const QString& caption) override;
    bool question(QWidget* parent, const QString& text, const QString& caption, Answer preferred) override;
    int showModal(QDialog& screen) override;
    void quit(int exitCode) override { quits.push_back(exitCode); }
    // The next of `files` (empty: the person cancels).
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override;
    // The next of `files` too.
    QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    // Written as a PDF to the next of `files`, its pages counted in `printedPages`.
    void print(QWidget* parent, const QTextDocument& document, const QString& title, bool landscape) override;

    std::deque<QString> files;
    std::vector<QString> suggestedNames;   // the names the program proposed for its files
    std::vector<int> printedPages;
    std::vector<QString> printedTexts;     // each printed document's text
    std::vector<QStringList> splitWords;   // words each printed document breaks across lines

    QString lastText() const { return messages.empty() ? QString() : messages.back().text; }
};
