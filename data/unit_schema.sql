-- Tables of a unit database other than setpoints (see setpoints.sql).
-- Rows are addressed by position in rowid order, so every table keeps the implicit rowid and
-- rows are inserted in order.

-- info: descriptor columns 0-4 (a name, then numbers; the default of the text description is
-- empty text), then c5 and c6 (unused) and the settings grid c7-c65. A grid cell means different
-- things in different rows, so those columns carry no type: a cell holds text or a number,
-- whichever its owner stores. link/UnitDatabase.cpp brings older unit databases to these types.
CREATE TABLE info (
  setpoint_name TEXT, default_value NUMERIC, setpoints_column INTEGER, min_value NUMERIC,
  max_value NUMERIC,
  c5, c6, c7, c8, c9, c10, c11, c12, c13, c14,
  c15, c16, c17, c18, c19, c20, c21, c22, c23, c24,
  c25, c26, c27, c28, c29, c30, c31, c32, c33, c34,
  c35, c36, c37, c38, c39, c40, c41, c42, c43, c44,
  c45, c46, c47, c48, c49, c50, c51, c52, c53, c54,
  c55, c56, c57, c58, c59, c60, c61, c62, c63, c64,
  c65
);

-- Data log: date text, minutes since the first row, then channel c in the column "Ch c".
-- The chart binds "Xposition" and "Ch <n>" by name.
CREATE TABLE "History" (
  "Date" TEXT, "Xposition" INTEGER,
  "Ch 1" REAL, "Ch 2" REAL, "Ch 3" REAL, "Ch 4" REAL, "Ch 5" REAL, "Ch 6" REAL,
  "Ch 7" REAL, "Ch 8" REAL, "Ch 9" REAL, "Ch 10" REAL, "Ch 11" REAL, "Ch 12" REAL,
  "Ch 13" REAL, "Ch 14" REAL, "Ch 15" REAL, "Ch 16" REAL, "Ch 17" REAL, "Ch 18" REAL,
  "Ch 19" REAL, "Ch 20" REAL, "Ch 21" REAL, "Ch 22" REAL, "Ch 23" REAL, "Ch 24" REAL,
  "Ch 25" REAL, "Ch 26" REAL, "Ch 27" REAL, "Ch 28" REAL, "Ch 29" REAL, "Ch 30" REAL,
  "Ch 31" REAL, "Ch 32" REAL, "Ch 33" REAL, "Ch 34" REAL, "Ch 35" REAL, "Ch 36" REAL,
  "Ch 37" REAL, "Ch 38" REAL, "Ch 39" REAL, "Ch 40" REAL, "Ch 41" REAL, "Ch 42" REAL,
  "Ch 43" REAL, "Ch 44" REAL, "Ch 45" REAL, "Ch 46" REAL, "Ch 47" REAL, "Ch 48" REAL,
  "Ch 49" REAL, "Ch 50" REAL, "Ch 51" REAL, "Ch 52" REAL, "Ch 53" REAL, "Ch 54" REAL,
  "Ch 55" REAL, "Ch 56" REAL, "Ch 57" REAL, "Ch 58" REAL, "Ch 59" REAL, "Ch 60" REAL,
  "Ch 61" REAL, "Ch 62" REAL, "Ch 63" REAL, "Ch 64" REAL, "Ch 65" REAL, "Ch 66" REAL,
  "Ch 67" REAL, "Ch 68" REAL, "Ch 69" REAL, "Ch 70" REAL, "Ch 71" REAL, "Ch 72" REAL,
  "Ch 73" REAL, "Ch 74" REAL, "Ch 75" REAL, "Ch 76" REAL, "Ch 77" REAL, "Ch 78" REAL,
  "Ch 79" REAL, "Ch 80" REAL, "Ch 81" REAL, "Ch 82" REAL, "Ch 83" REAL, "Ch 84" REAL,
  "Ch 85" REAL, "Ch 86" REAL, "Ch 87" REAL, "Ch 88" REAL, "Ch 89" REAL, "Ch 90" REAL,
  "Ch 91" REAL, "Ch 92" REAL, "Ch 93" REAL, "Ch 94" REAL, "Ch 95" REAL, "Ch 96" REAL,
  "Ch 97" REAL, "Ch 98" REAL, "Ch 99" REAL, "Ch 100" REAL, "Ch 101" REAL, "Ch 102" REAL,
  "Ch 103" REAL, "Ch 104" REAL, "Ch 105" REAL, "Ch 106" REAL, "Ch 107" REAL, "Ch 108" REAL,
  "Ch 109" REAL, "Ch 110" REAL, "Ch 111" REAL, "Ch 112" REAL, "Ch 113" REAL, "Ch 114" REAL,
  "Ch 115" REAL, "Ch 116" REAL, "Ch 117" REAL, "Ch 118" REAL, "Ch 119" REAL, "Ch 120" REAL,
  "Ch 121" REAL, "Ch 122" REAL, "Ch 123" REAL, "Ch 124" REAL, "Ch 125" REAL, "Ch 126" REAL,
  "Ch 127" REAL, "Ch 128" REAL, "Ch 129" REAL, "Ch 130" REAL, "Ch 131" REAL, "Ch 132" REAL,
  "Ch 133" REAL, "Ch 134" REAL, "Ch 135" REAL, "Ch 136" REAL, "Ch 137" REAL, "Ch 138" REAL,
  "Ch 139" REAL, "Ch 140" REAL, "Ch 141" REAL, "Ch 142" REAL, "Ch 143" REAL, "Ch 144" REAL,
  "Ch 145" REAL, "Ch 146" REAL, "Ch 147" REAL, "Ch 148" REAL, "Ch 149" REAL, "Ch 150" REAL,
  "Ch 151" REAL, "Ch 152" REAL, "Ch 153" REAL, "Ch 154" REAL, "Ch 155" REAL, "Ch 156" REAL,
  "Ch 157" REAL, "Ch 158" REAL, "Ch 159" REAL, "Ch 160" REAL, "Ch 161" REAL, "Ch 162" REAL,
  "Ch 163" REAL, "Ch 164" REAL, "Ch 165" REAL, "Ch 166" REAL, "Ch 167" REAL, "Ch 168" REAL,
  "Ch 169" REAL, "Ch 170" REAL, "Ch 171" REAL, "Ch 172" REAL, "Ch 173" REAL, "Ch 174" REAL,
  "Ch 175" REAL, "Ch 176" REAL, "Ch 177" REAL, "Ch 178" REAL, "Ch 179" REAL, "Ch 180" REAL,
  "Ch 181" REAL, "Ch 182" REAL, "Ch 183" REAL, "Ch 184" REAL, "Ch 185" REAL, "Ch 186" REAL,
  "Ch 187" REAL, "Ch 188" REAL, "Ch 189" REAL, "Ch 190" REAL, "Ch 191" REAL, "Ch 192" REAL,
  "Ch 193" REAL, "Ch 194" REAL, "Ch 195" REAL, "Ch 196" REAL, "Ch 197" REAL, "Ch 198" REAL,
  "Ch 199" REAL, "Ch 200" REAL, "Ch 201" REAL, "Ch 202" REAL, "Ch 203" REAL, "Ch 204" REAL,
  "Ch 205" REAL, "Ch 206" REAL, "Ch 207" REAL, "Ch 208" REAL, "Ch 209" REAL, "Ch 210" REAL,
  "Ch 211" REAL, "Ch 212" REAL, "Ch 213" REAL, "Ch 214" REAL, "Ch 215" REAL, "Ch 216" REAL
);

-- Power-used log: date text, minutes since the first row, period in seconds, watts.
CREATE TABLE "Power" ("Date" TEXT, "Xposition" INTEGER, "Period" INTEGER, "Watts" REAL);

-- Alarm log: every field is text.
CREATE TABLE "Alarm Log" (
  "time" TEXT, "channelnumber" TEXT, "channeldiscription" TEXT, "type" TEXT, "value" TEXT
);
