-- The shipped empty catalog. The program reads and writes this table but never
-- creates it. caption is the second column: the picture window is titled with it.
CREATE TABLE image (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    caption TEXT,
    image   TEXT,
    explain TEXT,
    date    TEXT
);

-- The daily look-up: rows with one exact address, newest first.
CREATE INDEX image_by_address ON image (image, id);

-- The recent and full lists: latest date first, equal dates by ascending id.
CREATE INDEX image_by_date ON image (date DESC, id);
