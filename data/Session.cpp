/*
 * Reads which of the server's rule groups the session's login belongs to and turns them into the
 * flags of AccountRules. One statement returns one row per group that applies, and
 * AccountRules::ofSession folds the rows into booleans.
 */
#include "Session.h"

#include "Connection.h"

AccountRules AccountRules::ofSession(Connection& connection)
{
    // A superuser gets no rows from the first part and only the 'erp_admin' row from the second,
    // so only administrator is set for it.
    Rows q = connection.read(
        QStringLiteral("select r.rolname from pg_catalog.pg_roles r "
                       "where r.rolname in ('erp_no_reference', 'erp_journal_view', 'erp_journal_locked') "
                       "and pg_catalog.pg_has_role(session_user, r.oid, 'MEMBER') "
                       "and not (select s.rolsuper from pg_catalog.pg_roles s where s.rolname = session_user) "
                       "union all select 'erp_admin' where pg_catalog.pg_has_role(session_user, 'erp_admin', 'MEMBER') "
                       "or (select s.rolsuper from pg_catalog.pg_roles s where s.rolname = session_user)"));
    AccountRules rules;
    // Each row can only set a flag; no row clears one.
    while (q.next()) {
        const QString group = q.value(0).toString();
        rules.administrator |= group == u"erp_admin";
        rules.noReference |= group == u"erp_no_reference";
        rules.journalView |= group == u"erp_journal_view";
        rules.journalLocked |= group == u"erp_journal_locked";
    }
    return rules;
}
