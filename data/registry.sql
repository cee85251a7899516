-- The registry of units: one record per unit, every field text. ID names the unit's database
-- file t-<ID>.mdb; ID and Name are each unique.
CREATE TABLE Table1 (
  ID TEXT UNIQUE,
  Name TEXT UNIQUE,
  phoneno TEXT,
  frostrelphone TEXT,
  townstate TEXT,
  Address TEXT
);

-- The program will not start on an empty registry, so a fresh installation lists one unit.
-- Like every unit it needs its database t-1.mdb, a copy of fr.mdb, beside the registry.
INSERT INTO Table1 (ID, Name, phoneno, frostrelphone, townstate, Address)
  VALUES ('1', 'Demo Unit', '', '', 'Town - State', 'Address');
