#pragma once

#include <QDate>

// Dates and times as the server writes them in text (the ISO date style),
// read without a parser's detours: what whole results and lists share.
namespace pg {

inline int digits(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

inline bool allDigits(const char* text, int count)
{
    for (int i = 0; i < count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// "2024-03-01" as the ISO date style writes it; an invalid date for anything else
// (infinity, a date before Christ).
inline QDate isoDate(const char* text, int length)
{
    if (length < 10 || !allDigits(text, 4) || text[4] != '-' || !allDigits(text + 5, 2) || text[7] != '-'
        || !allDigits(text + 8, 2) || (length > 10 && text[10] != ' '))
        return {};
    return QDate(digits(text, 4), digits(text + 5, 2), digits(text + 8, 2));
}

// Milliseconds into the day of "2024-03-01 13:45:07.123456+03": the time the
// server wrote, its zone left aside.
inline long long isoTimeOfDay(const char* text, int length)
{
    if (length < 19 || !allDigits(text + 11, 2) || !allDigits(text + 14, 2) || !allDigits(text + 17, 2))
        return 0;
    long long ms = ((digits(text + 11, 2) * 60LL + digits(text + 14, 2)) * 60 + digits(text + 17, 2)) * 1000;
    if (length > 20 && text[19] == '.') {
        int scale = 100;
        for (int i = 20; i < length && i < 23 && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            ms += (text[i] - '0') * scale;
    }
    return ms;
}

}   // namespace pg
