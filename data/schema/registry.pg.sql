-- registry.pg.sql — the order registry on a PostgreSQL server: the table of registry.sql with the
-- server's types. "rowid" stands for the row number SQLite gives every row; dates are DATE and
-- money NUMERIC with four decimals.

CREATE TABLE "OrderLst" (
  rowid BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  "No" TEXT,
  "RegDate" DATE,
  "Customer" TEXT,
  "Object" TEXT,
  "Address" TEXT,
  "Phone" TEXT,
  "Cost" NUMERIC(19, 4),
  "Currency" INTEGER,
  "OrderFile" TEXT,
  "Note" TEXT,
  "NoKey" TEXT,
  CONSTRAINT "OrderLst_No" UNIQUE ("No")
);
CREATE INDEX "OrderLst_Date" ON "OrderLst" ("RegDate");
CREATE INDEX "OrderLst_CustName" ON "OrderLst" ("Customer");
CREATE INDEX "OrderLst_ObjName" ON "OrderLst" ("Object");
CREATE INDEX "OrderLst_NoKey" ON "OrderLst" ("NoKey");
