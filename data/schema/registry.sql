-- registry.sql — the order registry database (registry.sqlite in the shared data directory).
-- Dates are TEXT 'YYYY-MM-DD'; money is REAL read as the 4-decimal fixed point.
-- registry.pg.sql is the same table on a PostgreSQL server.

-- Registered orders: one row per order with the file that holds it. "NoKey" is "No" case-folded
-- by the program (Cyrillic too), the key by which numbers are found ignoring letter case.
CREATE TABLE "OrderLst" (
  "No" TEXT,
  "RegDate" TEXT,
  "Customer" TEXT,
  "Object" TEXT,
  "Address" TEXT,
  "Phone" TEXT,
  "Cost" REAL,
  "Currency" INTEGER,
  "OrderFile" TEXT,
  "Note" TEXT,
  "NoKey" TEXT,
  PRIMARY KEY ("No")
);
CREATE INDEX "OrderLst_Date" ON "OrderLst" ("RegDate");
CREATE INDEX "OrderLst_CustName" ON "OrderLst" ("Customer" COLLATE NOCASE);
CREATE INDEX "OrderLst_ObjName" ON "OrderLst" ("Object" COLLATE NOCASE);
CREATE INDEX "OrderLst_NoKey" ON "OrderLst" ("NoKey");
