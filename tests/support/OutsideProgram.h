#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// An outside program a test runs (psql, isql, one of the scripts), run to its
// end, with all it wrote.
struct OutsideProgram {
    QString program;
    bool finished = false;   // started, and ended by itself within its time
    int exitCode = -1;
    QByteArray output, errors;

    bool succeeded() const { return finished && exitCode == 0; }
    // For a test's failure message: the program, how it ended, and what it
    // wrote to both its outputs.
    QString failure() const;

    // Runs `program` with `arguments`, `input` on its standard input, for at
    // most `msecs`.
    static OutsideProgram run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                              int msecs = 60000);
};
