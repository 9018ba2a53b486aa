#pragma once

#include <QString>

class Connection;

// A document header (a customer order, a receipt order) whose rows go with it
// by the database's cascade, and which must not be deleted while rows that
// forbid it exist.
struct GuardedHeader {
    QString table;      // the header's table
    QString blockers;   // counts the forbidding rows of header :id
    QString refusal;    // what the person is told
};

// How many rows forbid deleting the header now.
long long blockingRows(Connection& connection, const GuardedHeader& header, long long id);

// Deletes the header unless rows forbid it, in one transaction.  The header is
// locked first, so that rows another workstation changed a moment earlier are
// counted.  Throws InputError(refusal) when refused; a header already gone is no
// error.
void deleteHeaderUnless(Connection& connection, const GuardedHeader& header, long long id);

// Locks a document header against deletion for the rest of the transaction;
// false when it is gone.
bool holdHeader(Connection& connection, const QString& table, long long id);
