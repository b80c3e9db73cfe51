-- The prepared at-user database (installed as weibo.xml); each account's store starts as a copy.
-- Every column holds text. FirstLetter sorts with the default (binary) collation.
CREATE TABLE at_users (
    uid TEXT,
    nick TEXT,
    portrait TEXT,
    vip TEXT,
    FirstLetter TEXT,
    pinyinFirstLetters TEXT
);
-- Every insert first counts the rows of its uid; the list is read in FirstLetter order.
CREATE INDEX at_users_uid ON at_users (uid);
CREATE INDEX at_users_first_letter ON at_users (FirstLetter);
