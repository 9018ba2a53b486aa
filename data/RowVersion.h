#pragma once

#include <QString>

class Connection;

// Saves that do not overwrite what another workstation saved meanwhile: an
// editor keeps the version of the row it shows (PostgreSQL's xmin, which every
// write changes), and the routine that saves it goes through only while the
// row still has it; otherwise it refuses with SQLSTATE VZ002 (RowWrites.h).

inline constexpr char ChangedElsewhere[] =
    "Данные изменил другой пользователь, пока они были открыты. Показаны текущие данные: внесите изменения заново.";
inline constexpr char RowGoneElsewhere[] = "Строку удалил другой пользователь.";

// The row's version now; empty when there is no such row.
QString rowVersion(Connection& connection, const QString& table, long long id);
