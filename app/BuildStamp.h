#pragma once

#include <QString>

// When this program was built, as the version table keeps it: the date as
// year * 10000 + month * 100 + day, the time as seconds since midnight.
struct BuildStamp {
    int date = 0;
    int time = 0;

    // From the compiler's texts: "Mar  5 2021" and "08:30:15".  0 for a text that
    // does not read.
    static int dateFrom(const QString& compilerDate);
    static int timeFrom(const QString& compilerTime);
    static BuildStamp ofThisProgram();
};
