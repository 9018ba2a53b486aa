/*
 * Runs an outside program to its end within a time limit, feeding it an input and keeping its exit
 * code and both outputs. It also turns that result into a readable message for a failing test.
 */
#include "OutsideProgram.h"

#include <QProcess>

QString OutsideProgram::failure() const
{
    const QString ended =
        !finished ? QStringLiteral("did not start or did not finish") : QStringLiteral("exited with %1").arg(exitCode);
    return QStringLiteral("%1 %2\nstandard error:\n%3\nstandard output:\n%4")
        .arg(program, ended, QString::fromLocal8Bit(errors), QString::fromLocal8Bit(output));
}

OutsideProgram OutsideProgram::run(const QString& program, const QStringList& arguments, const QByteArray& input,
                                   int msecs)
{
    OutsideProgram ran;
    ran.program = program;
    QProcess process;
    process.start(program, arguments);
    if (process.waitForStarted()) {
        process.write(input);
        process.closeWriteChannel();
        // A timeout or a crash leaves finished false. The process is then killed and waited for,
        // so that the outputs below are read from a stopped process.
        ran.finished = process.waitForFinished(msecs) && process.exitStatus() == QProcess::NormalExit;
        if (!ran.finished)
            process.kill(), process.waitForFinished();
    }
    ran.exitCode = process.exitCode();
    ran.output = process.readAllStandardOutput();
    ran.errors = process.readAllStandardError();
    // QProcess's own explanation is added, covering a program that never started and one that was
    // killed.
    if (!ran.finished)
        ran.errors += '\n' + process.errorString().toLocal8Bit();
    return ran;
}
