-- Procedures shared by the report databases: the rows a presented row stands on are made when
-- missing. Run after the script that creates the tables, before the one that writes through them.

set term ^ ;

-- A name given with the row replaces the stored one, an empty name leaves it. Code 0 (no
-- substance) is no substance of the list.
create procedure KEEP_SUBSTANCE (SUBST_ID bigint, SUBST_NAME varchar(255) character set WIN1251) as
begin
  if (SUBST_ID is null or SUBST_ID = 0) then exit;
  if (exists(select 1 from SUBSTANCES where SUBST_ID = :SUBST_ID)) then
    update SUBSTANCES set SUBST_NAME = coalesce(:SUBST_NAME, SUBST_NAME) where SUBST_ID = :SUBST_ID;
  else
    insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (:SUBST_ID, :SUBST_NAME);
end^

create procedure KEEP_SOURCE (SITE_ID integer, EMISSRC_ID integer) as
begin
  if (not exists(select 1 from EMISSION_SRC where SITE_ID = :SITE_ID and EMISSRC_ID = :EMISSRC_ID)) then
    insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (:SITE_ID, :EMISSRC_ID);
end^

set term ; ^
