-- Settings cells of info (columns c7-c65) that a new unit database starts with. Load after
-- info_descriptors.sql: the table has just been filled in order, so row position = rowid - 1.
-- Cells left NULL here are filled by their readers with their own defaults on first use
-- (caption modes, tab captions, splitter bar width, pane records, panel colours, the power chart
-- type and bar width, the evaporator add-on repeat time, the print headings).

-- Chosen channels of the temperature status table (c7) and the data log chart slots (c8 channel,
-- c9 caption), rows 0-21, all empty; the database verification resets them the same way.
UPDATE info SET c7 = 0, c8 = 0, c9 = 0 WHERE rowid - 1 BETWEEN 0 AND 21;

-- Rows 28-31 of c7 hold what the verification stores there (5), except the refresh periods of
-- the status windows (rows 29 and 30), which start at 10 s, the lowest those windows accept.
UPDATE info SET c7 = 5 WHERE rowid - 1 IN (28, 31);
UPDATE info SET c7 = 10 WHERE rowid - 1 IN (29, 30);

-- Data log chart: points, legend and both markers shown (rows 30-33), no pointer channel
-- (rows 34, 35), channel picker captions by label (row 36) and no pointer values (rows 37,
-- 38). The chart refuses to open on an empty option cell.
UPDATE info SET c8 = 1 WHERE rowid - 1 BETWEEN 30 AND 33;
UPDATE info SET c8 = 0 WHERE rowid - 1 IN (34, 36);
UPDATE info SET c8 = 'No Channel Selected ' WHERE rowid - 1 = 35;
UPDATE info SET c8 = -1000 WHERE rowid - 1 IN (37, 38);

-- Power chart options (rows 30-33), likewise required.
UPDATE info SET c10 = 1 WHERE rowid - 1 BETWEEN 30 AND 33;

-- Multi-probe rooms: no room panels (c11, rows 0-19) and no probes in any room (c12-c21,
-- rows 0-99). A new unit database must hold 0 in these cells.
UPDATE info SET c11 = 0 WHERE rowid - 1 BETWEEN 0 AND 19;
UPDATE info SET c12 = 0, c13 = 0, c14 = 0, c15 = 0, c16 = 0,
                c17 = 0, c18 = 0, c19 = 0, c20 = 0, c21 = 0
  WHERE rowid - 1 BETWEEN 0 AND 99;

-- Connection preferences (c41, rows 2-7): 9600 baud, no parity, 8 data bits, 1 stop bit (the
-- parity letter in lower case, the form the settings reader recognises), port 1, direct
-- connection, dial-tone detection on, no modem string, no flow control.
UPDATE info SET c41 = '9600,n,8,1' WHERE rowid - 1 = 2;
UPDATE info SET c41 = 1 WHERE rowid - 1 = 3;
UPDATE info SET c41 = 1 WHERE rowid - 1 = 4;
UPDATE info SET c41 = 0 WHERE rowid - 1 = 5;
UPDATE info SET c41 = '' WHERE rowid - 1 = 6;
UPDATE info SET c41 = 0 WHERE rowid - 1 = 7;
