/*
 * Turns the compiler's __DATE__ and __TIME__ texts into the two integers the version table keeps,
 * with 0 for a text that does not read.
 */
#include "BuildStamp.h"

#include <QStringList>

int BuildStamp::dateFrom(const QString& compilerDate)
{
    static const QStringList months = {u"Jan"_qs, u"Feb"_qs, u"Mar"_qs, u"Apr"_qs, u"May"_qs, u"Jun"_qs,
                                       u"Jul"_qs, u"Aug"_qs, u"Sep"_qs, u"Oct"_qs, u"Nov"_qs, u"Dec"_qs};
    // simplified collapses the double space before a one-digit day: "Mar  5 2021" becomes "Mar",
    // "5", "2021", which gives 2021 * 10000 + 3 * 100 + 5 = 20210305.
    const QStringList parts = compilerDate.simplified().split(u' ');
    if (parts.size() != 3)
        return 0;
    // indexOf gives -1 for an unknown month name, so month is 0 and the date is rejected.
    const int month = int(months.indexOf(parts[0])) + 1;
    bool dayOk = false, yearOk = false;
    const int day = parts[1].toInt(&dayOk);
    const int year = parts[2].toInt(&yearOk);
    if (month == 0 || !dayOk || !yearOk)
        return 0;
    return year * 10000 + month * 100 + day;
}

int BuildStamp::timeFrom(const QString& compilerTime)
{
    const QStringList parts = compilerTime.split(u':');
    if (parts.size() != 3)
        return 0;
    // "08:30:15" gives 8 * 3600 + 30 * 60 + 15 = 30615.
    return parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt();
}

BuildStamp BuildStamp::ofThisProgram()
{
    return {dateFrom(QString::fromLatin1(__DATE__)), timeFrom(QString::fromLatin1(__TIME__))};
}
