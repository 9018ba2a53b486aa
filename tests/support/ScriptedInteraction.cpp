/*
 * Plays the person for tests. Messages are appended to messages, and questions are answered from
 * answers in order. File choices are taken from files, and a modal screen is handed to the handler
 * stored under its object name. Printed documents are written as PDFs, with their page counts,
 * texts and the words their lines split recorded.
 */
#include "ScriptedInteraction.h"

#include <QDialog>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <stdexcept>

void ScriptedInteraction::error(QWidget*, const QString& text, const QString& details)
{
    messages.push_back({QStringLiteral("error"), QStringLiteral("Ошибка"), text, details});
}

void ScriptedInteraction::warning(QWidget*, const QString& text, const QString& caption)
{
    messages.push_back({QStringLiteral("warning"), caption, text});
}

void ScriptedInteraction::inform(QWidget*, const QString& text, const QString& caption)
{
    messages.push_back({QStringLiteral("information"), caption, text});
}

QString ScriptedInteraction::openFileName(QWidget*, const QString&, const QString&)
{
    // Opening takes from the same files queue as saving, and records an empty suggested name.
    return saveFileName(nullptr, {}, {}, {});
}

bool ScriptedInteraction::question(QWidget*, const QString& text, const QString& caption, Answer preferred)
{
    messages.push_back({QStringLiteral("question"), caption, text, {}, preferred == Answer::Yes});
    // A question the test did not script an answer for stops the test at once instead of being
    // answered by guess.
    if (answers.empty())
        throw std::logic_error("unexpected question: " + text.toStdString());
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

int ScriptedInteraction::showModal(QDialog& screen)
{
    shown.push_back(screen.objectName());
    const auto handler = screens.find(screen.objectName());
    // A screen without a handler is never shown and counts as cancelled.
    if (handler == screens.end())
        return QDialog::Rejected;
    // Set first, so a handler that closes the screen without accepting it still yields Rejected.
    screen.setResult(QDialog::Rejected);
    screen.show();
    handler->second(screen);
    if (screen.isVisible())
        screen.reject();   // the person closes what the test left open
    return screen.result();
}

QString ScriptedInteraction::saveFileName(QWidget*, const QString&, const QString& suggested, const QString&)
{
    suggestedNames.push_back(suggested);
    if (files.empty())
        return {};
    const QString file = files.front();
    files.pop_front();
    return file;
}

void ScriptedInteraction::print(QWidget*, const QTextDocument& document, const QString&, bool landscape)
{
    printedPages.push_back(writePdf(document, saveFileName(nullptr, {}, {}, {}), landscape));
    printedTexts.push_back(document.toPlainText());
    // A line of a laid-out page that begins inside a word or number splits it.
    QStringList split;
    const auto copy = onA4(document, landscape);
    // Counting pages forces the layout, without which the blocks have no lines to inspect.
    copy->pageCount();   // lays it out
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        for (int i = 1; layout && i < layout->lineCount(); ++i) {
            const int at = layout->lineAt(i).textStart();
            // For "12345" broken as "123" / "45": at = 3, text[2] is '3' and text[3] is '4', so
            // the block is recorded. A hyphen or a space before the break is not counted, and a
            // block is added once per such break.
            if (at > 0 && at < text.size() && !text[at - 1].isSpace() && !text[at].isSpace() && text[at - 1] != u'-')
                split << text;
        }
    }
    splitWords.push_back(split);
}
