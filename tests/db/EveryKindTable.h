// A table as the sqlite3 shell keeps it with every kind of column and table
// constraint, quoted and odd names, comments inside the definitions (one
// with a comma, one with an unbalanced parenthesis) and a generated column:
// the create statement for the parser and field command tests.
#pragma once

inline constexpr char kEveryKindTable[] = R"sql(
CREATE TABLE every_kind (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL UNIQUE COLLATE NOCASE,   -- a comment, with a comma
  qty INT DEFAULT 0 CHECK (qty >= 0),
  price NUMERIC(10, 2) DEFAULT (0.0),
  note VARCHAR(20) COLLATE NOCASE /* an unbalanced ( in a comment */,
  up INTEGER REFERENCES every_kind(id) ON DELETE SET NULL,
  "odd ""name""" [odd type],
  `back tick` BLOB,
  'single' REAL,
  total INT GENERATED ALWAYS AS (qty * 2) VIRTUAL,
  UNIQUE (code, qty),
  CHECK (price >= 0),
  CONSTRAINT note_check CHECK (length(note) < 100)
);
)sql";
