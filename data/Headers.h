#pragma once

#include <QString>

class Connection;

// A document header (a customer order, a receipt order) whose rows go with it,
// and which the database does not delete while rows that forbid it exist.
struct GuardedHeader {
    QString blockers;   // counts the forbidding rows of header :id, for the screen's first check
    QString refusal;    // what the person is told, as the database says it
    QString remove;     // the routine that deletes header :id, checking again
};

// How many rows forbid deleting the header now.
long long blockingRows(Connection& connection, const GuardedHeader& header, long long id);

// Deletes the header through its routine.  Throws DbError with the refusal
// when rows forbid it, or when it is gone meanwhile.
void deleteHeader(Connection& connection, const GuardedHeader& header, long long id);
