#pragma once

class Connection;

// What the logged-in account may use, from its membership (direct or through
// other roles) in the server's rule groups.  A superuser is not restricted.
struct AccountRules {
    bool noReference = false;     // erp_no_reference: no reference books, time sheet or reports
    bool journalView = false;     // erp_journal_view: the journal for viewing only
    bool journalLocked = false;   // erp_journal_locked: the journal not at all

    static AccountRules ofSession(Connection& connection);
};
