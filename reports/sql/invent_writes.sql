-- Writing through the inventory database's presented tables (after its tables, sql/invent.sql, and the
-- shared procedures, sql/keep.sql).

set term ^ ;

-- The rows a view row stands on are made when missing; a name given with the row replaces the
-- stored one, an empty name leaves it.
create procedure KEEP_SITE (SITE_ID integer, SITE_NAME varchar(255) character set WIN1251) as
begin
  if (exists(select 1 from PROD_SITES where SITE_ID = :SITE_ID)) then
    update PROD_SITES set SITE_NAME = coalesce(:SITE_NAME, SITE_NAME) where SITE_ID = :SITE_ID;
  else
    insert into PROD_SITES (SITE_ID, SITE_NAME) values (:SITE_ID, :SITE_NAME);
end^

create procedure KEEP_PRODUCTION (PROD_ID integer, PROD_NAME varchar(255) character set WIN1251) as
begin
  if (PROD_ID is null) then exit;
  if (exists(select 1 from PRODUCTIONS where PROD_ID = :PROD_ID)) then
    update PRODUCTIONS set PROD_NAME = coalesce(:PROD_NAME, PROD_NAME) where PROD_ID = :PROD_ID;
  else
    insert into PRODUCTIONS (PROD_ID, PROD_NAME) values (:PROD_ID, :PROD_NAME);
end^

-- Table 2.1: an evolving source's emission of one substance.
create procedure T21_WRITE (SITE_ID integer, SITE_NAME varchar(255) character set WIN1251, PROD_ID integer,
  PROD_NAME varchar(255) character set WIN1251, EMISSRC_ID integer, VENT_ID integer, EVOLSRC_ID integer,
  EVOLSRC_NAME varchar(255) character set WIN1251, EVOLSRC_NUM integer, TECHSTAGE varchar(255) character set WIN1251,
  LOAD double precision, VOLUME double precision, TEMP double precision) as
begin
  execute procedure KEEP_SITE (:SITE_ID, :SITE_NAME);
  execute procedure KEEP_PRODUCTION (:PROD_ID, :PROD_NAME);
  execute procedure KEEP_SOURCE (:SITE_ID, :EMISSRC_ID);
  update or insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM,
                                      TECHSTAGE, LOAD, VOLUME, TEMP)
    values (:SITE_ID, :PROD_ID, :EMISSRC_ID, :VENT_ID, :EVOLSRC_ID, :EVOLSRC_NAME, :EVOLSRC_NUM, :TECHSTAGE, :LOAD,
            :VOLUME, :TEMP)
    matching (SITE_ID, EMISSRC_ID, EVOLSRC_ID);
end^

create trigger T21_BI for T21 active before insert position 0 as
begin
  execute procedure T21_WRITE (new.SITE_ID, new.SITE_NAME, new.PROD_ID, new.PROD_NAME, new.EMISSRC_ID, new.VENT_ID,
    new.EVOLSRC_ID, new.EVOLSRC_NAME, new.EVOLSRC_NUM, new.TECHSTAGE, new.LOAD, new.VOLUME, new.TEMP);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, CONC_MIN, CONC_MAX, CONC_PROJ, CONC_TECH, METHOD)
    values (new.SITE_ID, new.EMISSRC_ID, new.EVOLSRC_ID, new.SUBST_ID, new.CONC_MIN, new.CONC_MAX, new.CONC_PROJ,
            new.CONC_TECH, new.METHOD);
end^

create trigger T21_BU for T21 active before update position 0 as
begin
  execute procedure T21_WRITE (new.SITE_ID, new.SITE_NAME, new.PROD_ID, new.PROD_NAME, new.EMISSRC_ID, new.VENT_ID,
    new.EVOLSRC_ID, new.EVOLSRC_NAME, new.EVOLSRC_NUM, new.TECHSTAGE, new.LOAD, new.VOLUME, new.TEMP);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  update EVOLVING_DATA set SITE_ID = new.SITE_ID, EMISSRC_ID = new.EMISSRC_ID, EVOLSRC_ID = new.EVOLSRC_ID,
      SUBST_ID = new.SUBST_ID, CONC_MIN = new.CONC_MIN, CONC_MAX = new.CONC_MAX, CONC_PROJ = new.CONC_PROJ,
      CONC_TECH = new.CONC_TECH, METHOD = new.METHOD
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and EVOLSRC_ID = old.EVOLSRC_ID
      and SUBST_ID = old.SUBST_ID;
end^

create trigger T21_BD for T21 active before delete position 0 as
begin
  delete from EVOLVING_DATA
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and EVOLSRC_ID = old.EVOLSRC_ID
      and SUBST_ID = old.SUBST_ID;
end^

-- Table 2.2: a source's emission of one substance.
create procedure T22_WRITE (SITE_ID integer, SITE_NAME varchar(255) character set WIN1251, EMISSRC_ID integer,
  EMISSRC_NAME varchar(255) character set WIN1251, HEIGHT double precision, DIAMETER double precision,
  X1 double precision, Y1 double precision, X2 double precision, Y2 double precision, ANGLE double precision,
  VOLUME double precision, VELOCITY double precision, TEMP double precision) as
begin
  execute procedure KEEP_SITE (:SITE_ID, :SITE_NAME);
  update or insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT, DIAMETER, X1, Y1, X2, Y2, ANGLE,
                                      VOLUME, VELOCITY, TEMP)
    values (:SITE_ID, :EMISSRC_ID, :EMISSRC_NAME, :HEIGHT, :DIAMETER, :X1, :Y1, :X2, :Y2, :ANGLE, :VOLUME,
            :VELOCITY, :TEMP)
    matching (SITE_ID, EMISSRC_ID);
end^

create trigger T22_BI for T22 active before insert position 0 as
begin
  execute procedure T22_WRITE (new.SITE_ID, new.SITE_NAME, new.EMISSRC_ID, new.EMISSRC_NAME, new.HEIGHT,
    new.DIAMETER, new.X1, new.Y1, new.X2, new.Y2, new.ANGLE, new.VOLUME, new.VELOCITY, new.TEMP);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS_FACT, TR_FACT, GS_PROJ, TR_PROJ, GS_CALC, TR_CALC,
                             GS, TR, METHOD)
    values (new.SITE_ID, new.EMISSRC_ID, new.SUBST_ID, new.GS_FACT, new.TR_FACT, new.GS_PROJ, new.TR_PROJ,
            new.GS_CALC, new.TR_CALC, new.GS, new.TR, new.METHOD);
end^

create trigger T22_BU for T22 active before update position 0 as
begin
  execute procedure T22_WRITE (new.SITE_ID, new.SITE_NAME, new.EMISSRC_ID, new.EMISSRC_NAME, new.HEIGHT,
    new.DIAMETER, new.X1, new.Y1, new.X2, new.Y2, new.ANGLE, new.VOLUME, new.VELOCITY, new.TEMP);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  update EMISSION_DATA set SITE_ID = new.SITE_ID, EMISSRC_ID = new.EMISSRC_ID, SUBST_ID = new.SUBST_ID,
      GS_FACT = new.GS_FACT, TR_FACT = new.TR_FACT, GS_PROJ = new.GS_PROJ, TR_PROJ = new.TR_PROJ,
      GS_CALC = new.GS_CALC, TR_CALC = new.TR_CALC, GS = new.GS, TR = new.TR, METHOD = new.METHOD
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and SUBST_ID = old.SUBST_ID;
end^

create trigger T22_BD for T22 active before delete position 0 as
begin
  delete from EMISSION_DATA where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and SUBST_ID = old.SUBST_ID;
end^

-- Table 2.3: a cleaning unit's efficiency for one substance.
create procedure T23_WRITE (SITE_ID integer, SITE_NAME varchar(255) character set WIN1251, EMISSRC_ID integer,
  VENT_ID integer, CHAIN_POS integer, GOU_CLASS integer, GOU_CODE varchar(3) character set WIN1251,
  GOU_NAME varchar(255) character set WIN1251, REPAIR_PER varchar(255) character set WIN1251, REPAIR_DATE date,
  VOLUME_IN double precision, TEMP_IN double precision, VOLUME_OUT double precision, TEMP_OUT double precision) as
begin
  execute procedure KEEP_SITE (:SITE_ID, :SITE_NAME);
  execute procedure KEEP_SOURCE (:SITE_ID, :EMISSRC_ID);
  update or insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, REPAIR_PER,
                             REPAIR_DATE, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT)
    values (:SITE_ID, :EMISSRC_ID, :VENT_ID, :CHAIN_POS, :GOU_CLASS, :GOU_CODE, :GOU_NAME, :REPAIR_PER, :REPAIR_DATE,
            :VOLUME_IN, :TEMP_IN, :VOLUME_OUT, :TEMP_OUT)
    matching (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS);
end^

create trigger T23_BI for T23 active before insert position 0 as
begin
  execute procedure T23_WRITE (new.SITE_ID, new.SITE_NAME, new.EMISSRC_ID, new.VENT_ID, new.CHAIN_POS,
    new.GOU_CLASS, new.GOU_CODE, new.GOU_NAME, new.REPAIR_PER, new.REPAIR_DATE, new.VOLUME_IN, new.TEMP_IN,
    new.VOLUME_OUT, new.TEMP_OUT);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, STAGE, CONC_IN, EFFECT, CONC_OUT, CONTROL)
    values (new.SITE_ID, new.EMISSRC_ID, new.VENT_ID, new.CHAIN_POS, new.SUBST_ID, new.STAGE, new.CONC_IN,
            new.EFFECT, new.CONC_OUT, new.CONTROL);
end^

create trigger T23_BU for T23 active before update position 0 as
begin
  execute procedure T23_WRITE (new.SITE_ID, new.SITE_NAME, new.EMISSRC_ID, new.VENT_ID, new.CHAIN_POS,
    new.GOU_CLASS, new.GOU_CODE, new.GOU_NAME, new.REPAIR_PER, new.REPAIR_DATE, new.VOLUME_IN, new.TEMP_IN,
    new.VOLUME_OUT, new.TEMP_OUT);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  update GOU_DATA set SITE_ID = new.SITE_ID, EMISSRC_ID = new.EMISSRC_ID, VENT_ID = new.VENT_ID,
      CHAIN_POS = new.CHAIN_POS, SUBST_ID = new.SUBST_ID, STAGE = new.STAGE, CONC_IN = new.CONC_IN,
      EFFECT = new.EFFECT, CONC_OUT = new.CONC_OUT, CONTROL = new.CONTROL
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and VENT_ID = old.VENT_ID
      and CHAIN_POS = old.CHAIN_POS and SUBST_ID = old.SUBST_ID;
end^

create trigger T23_BD for T23 active before delete position 0 as
begin
  delete from GOU_DATA
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and VENT_ID = old.VENT_ID
      and CHAIN_POS = old.CHAIN_POS and SUBST_ID = old.SUBST_ID;
end^

-- Table 2.4 is written through these two procedures: a row of a production, product, raw
-- material and substance is stored (made or replaced) or deleted.
create procedure P24_BI (PROD_ID integer, PROD_NAME varchar(255) character set WIN1251, PRODUCT_ID integer,
  PRODUCT_NAME varchar(255) character set WIN1251, PRODUCT_UNIT varchar(255) character set WIN1251,
  PRODUCT_QUAN double precision, MATERIAL_ID integer, MATERIAL_NAME varchar(255) character set WIN1251,
  MATERIAL_UNIT varchar(255) character set WIN1251, MATERIAL_QUAN double precision, SUBST_ID bigint,
  SUBST_NAME varchar(255) character set WIN1251, FACT_UNIT varchar(255) character set WIN1251,
  EMIS_FACT double precision, EMIS_SPECIFIC double precision, SPEC_UNIT varchar(255) character set WIN1251) as
begin
  execute procedure KEEP_PRODUCTION (:PROD_ID, :PROD_NAME);
  execute procedure KEEP_SUBSTANCE (:SUBST_ID, :SUBST_NAME);
  update or insert into EMIS_PER_PROD (PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID, PRODUCT_NAME, PRODUCT_UNIT,
                                       PRODUCT_QUAN, MATERIAL_NAME, MATERIAL_UNIT, MATERIAL_QUAN, FACT_UNIT,
                                       EMIS_FACT, EMIS_SPECIFIC, SPEC_UNIT)
    values (:PROD_ID, coalesce(:PRODUCT_ID, 0), coalesce(:MATERIAL_ID, 0), :SUBST_ID, :PRODUCT_NAME, :PRODUCT_UNIT,
            :PRODUCT_QUAN, :MATERIAL_NAME, :MATERIAL_UNIT, :MATERIAL_QUAN, :FACT_UNIT, :EMIS_FACT, :EMIS_SPECIFIC,
            :SPEC_UNIT)
    matching (PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID);
end^

create procedure P24_BD (PROD_ID integer, PRODUCT_ID integer, MATERIAL_ID integer, SUBST_ID bigint) as
begin
  delete from EMIS_PER_PROD
    where PROD_ID = :PROD_ID and PRODUCT_ID = coalesce(:PRODUCT_ID, 0) and MATERIAL_ID = coalesce(:MATERIAL_ID, 0)
      and SUBST_ID = :SUBST_ID;
end^

set term ; ^
