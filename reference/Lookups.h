#pragma once

#include <QString>

// Statements several screens of the reference books share.
namespace lookups {

// The editors' lookup lists: every row by name.
inline QString departments()
{
    return QStringLiteral("select * from cmn_department.department order by s_caption");
}
inline QString positions()
{
    return QStringLiteral("select * from hrms_staffpos.staffpos order by s_caption");
}
inline QString roles()
{
    return QStringLiteral("select * from adm_role.roles order by s_caption");
}

// The roles by name, "+" in yesno for an active one and "-" for another.
inline QString rolesMarkedActive()
{
    return QStringLiteral("select *, case when b_active then '+' else '-' end as yesno "
                          "from adm_role.roles order by s_caption");
}

}   // namespace lookups
