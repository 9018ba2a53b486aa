#pragma once

#include <QString>

// Statements of the editors' own lookup lists.
namespace lookups {

inline QString departments() { return QStringLiteral("select * from cmn_department.department order by s_caption"); }
inline QString positions() { return QStringLiteral("select * from hrms_staffpos.staffpos order by s_caption"); }
inline QString roles() { return QStringLiteral("select * from adm_role.roles order by s_caption"); }

} // namespace lookups
