#pragma once

class DataModule;

// Empties the day-to-day records: orders, progress, work records, the time sheet,
// brigades, stock, receipts, issues and purchases.  Reference books and
// technological processes stay.  All of it or nothing; throws DbError.
void clearDatabase(DataModule& dm);
