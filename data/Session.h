#pragma once

#include <QString>

class Connection;

// What the logged-in account may use, from its membership (direct or through
// other roles) in the server's rule groups.  A superuser is not restricted.
// The server holds the same rules; these decide what the menus offer.
struct AccountRules {
    bool noReference = false;     // erp_no_reference: no reference books, time sheet or reports
    bool journalView = false;     // erp_journal_view: the journal for viewing only
    bool journalLocked = false;   // erp_journal_locked: the journal not at all
    bool administrator = false;   // erp_admin or a superuser: the firm's settings, clearing

    static AccountRules ofSession(Connection& connection);
};

// Who is logged in on this workstation, and their rules.  The password is not
// kept here: only the connection holds it, to open itself anew.
struct Session {
    QString login;
    long long account = 0;   // adm_user.users.id; 0 when the login has no account row
    long long person = 0;    // the account's person; 0 when it names none
    AccountRules rules;
};
