-- The inventory database of a project (aer.dat/INVENT.FDB). Built into Data/INVENT.FDB at build
-- time; projects receive copies of that file, never DDL.
--
-- The base tables hold the object data the transfer copies in (rows found by their keys,
-- updated, appended, deleted) and the columns only the inventory has (technological stage,
-- repair period, cleaning stage, control devices, products and raw materials), which the
-- transfer never touches. The four tables of the inventory are views over them (T21, T22, T23,
-- P24); their triggers write a row of a view back into the base tables it came from, so the
-- module writes them with ordinary insert, update and delete statements. Deleting a substance
-- or a production removes every inventory row that refers to it.

create table PROD_SITES (
  SITE_ID        integer not null,
  SITE_NAME      varchar(255) character set WIN1251,
  constraint PK_PROD_SITES primary key (SITE_ID)
);

create table PRODUCTIONS (
  PROD_ID        integer not null,
  PROD_NAME      varchar(255) character set WIN1251,
  constraint PK_PRODUCTIONS primary key (PROD_ID)
);

create table SUBSTANCES (
  SUBST_ID       bigint not null,
  SUBST_NAME     varchar(255) character set WIN1251,
  constraint PK_SUBSTANCES primary key (SUBST_ID)
);

create table EMISSION_SRC (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  EMISSRC_NAME   varchar(255) character set WIN1251,
  HEIGHT         double precision,
  DIAMETER       double precision,
  X1             double precision,
  Y1             double precision,
  X2             double precision,
  Y2             double precision,
  ANGLE          double precision,
  VOLUME         double precision,
  VELOCITY       double precision,
  TEMP           double precision,
  constraint PK_EMISSION_SRC primary key (SITE_ID, EMISSRC_ID),
  constraint FK_EMISSION_SRC_SITE foreign key (SITE_ID)
    references PROD_SITES (SITE_ID) on delete cascade on update cascade
);

create table EVOLVING_SRC (
  SITE_ID        integer not null,
  PROD_ID        integer,
  EMISSRC_ID     integer not null,
  VENT_ID        integer,
  EVOLSRC_ID     integer not null,
  EVOLSRC_NAME   varchar(255) character set WIN1251,
  EVOLSRC_NUM    integer,
  TECHSTAGE      varchar(255) character set WIN1251,
  LOAD           double precision,
  VOLUME         double precision,
  TEMP           double precision,
  constraint PK_EVOLVING_SRC primary key (SITE_ID, EMISSRC_ID, EVOLSRC_ID),
  constraint FK_EVOLVING_SRC_SRC foreign key (SITE_ID, EMISSRC_ID)
    references EMISSION_SRC (SITE_ID, EMISSRC_ID) on delete cascade on update cascade,
  constraint FK_EVOLVING_SRC_PROD foreign key (PROD_ID)
    references PRODUCTIONS (PROD_ID) on delete cascade on update cascade
);

create table GOU (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  VENT_ID        integer not null,
  CHAIN_POS      integer not null,
  GOU_CLASS      integer,
  GOU_CODE       varchar(3) character set WIN1251,
  GOU_NAME       varchar(255) character set WIN1251,
  REPAIR_PER     varchar(255) character set WIN1251,
  REPAIR_DATE    date,
  VOLUME_IN      double precision,
  TEMP_IN        double precision,
  VOLUME_OUT     double precision,
  TEMP_OUT       double precision,
  constraint PK_GOU primary key (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS),
  constraint FK_GOU_SRC foreign key (SITE_ID, EMISSRC_ID)
    references EMISSION_SRC (SITE_ID, EMISSRC_ID) on delete cascade on update cascade
);

create table EMISSION_DATA (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  SUBST_ID       bigint not null,
  GS             double precision,
  TR             double precision,
  GS_FACT        double precision,
  TR_FACT        double precision,
  GS_PROJ        double precision,
  TR_PROJ        double precision,
  GS_CALC        double precision,
  TR_CALC        double precision,
  METHOD         varchar(255) character set WIN1251,
  constraint PK_EMISSION_DATA primary key (SITE_ID, EMISSRC_ID, SUBST_ID),
  constraint FK_EMISSION_DATA_SRC foreign key (SITE_ID, EMISSRC_ID)
    references EMISSION_SRC (SITE_ID, EMISSRC_ID) on delete cascade on update cascade,
  constraint FK_EMISSION_DATA_SUBST foreign key (SUBST_ID)
    references SUBSTANCES (SUBST_ID) on delete cascade on update cascade
);

create table EVOLVING_DATA (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  EVOLSRC_ID     integer not null,
  SUBST_ID       bigint not null,
  CONC_MIN       double precision,
  CONC_MAX       double precision,
  CONC_PROJ      double precision,
  CONC_TECH      double precision,
  METHOD         varchar(255) character set WIN1251,
  constraint PK_EVOLVING_DATA primary key (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID),
  constraint FK_EVOLVING_DATA_SRC foreign key (SITE_ID, EMISSRC_ID, EVOLSRC_ID)
    references EVOLVING_SRC (SITE_ID, EMISSRC_ID, EVOLSRC_ID) on delete cascade on update cascade,
  constraint FK_EVOLVING_DATA_SUBST foreign key (SUBST_ID)
    references SUBSTANCES (SUBST_ID) on delete cascade on update cascade
);

create table GOU_DATA (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  VENT_ID        integer not null,
  CHAIN_POS      integer not null,
  SUBST_ID       bigint not null,
  STAGE          integer,
  CONC_IN        double precision,
  EFFECT         double precision,
  CONC_OUT       double precision,
  CONTROL        varchar(255) character set WIN1251,
  constraint PK_GOU_DATA primary key (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID),
  constraint FK_GOU_DATA_GOU foreign key (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS)
    references GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS) on delete cascade on update cascade,
  constraint FK_GOU_DATA_SUBST foreign key (SUBST_ID)
    references SUBSTANCES (SUBST_ID) on delete cascade on update cascade
);

-- Emissions per production: the transfer writes the annual emission of each production and
-- substance (product and raw material 0); the user adds products and raw materials.
create table EMIS_PER_PROD (
  PROD_ID        integer not null,
  PRODUCT_ID     integer default 0 not null,
  MATERIAL_ID    integer default 0 not null,
  SUBST_ID       bigint not null,
  PRODUCT_NAME   varchar(255) character set WIN1251,
  PRODUCT_UNIT   varchar(255) character set WIN1251,
  PRODUCT_QUAN   double precision,
  MATERIAL_NAME  varchar(255) character set WIN1251,
  MATERIAL_UNIT  varchar(255) character set WIN1251,
  MATERIAL_QUAN  double precision,
  FACT_UNIT      varchar(255) character set WIN1251,
  EMIS_FACT      double precision,
  EMIS_SPECIFIC  double precision,
  SPEC_UNIT      varchar(255) character set WIN1251,
  constraint PK_EMIS_PER_PROD primary key (PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID),
  constraint FK_EMIS_PER_PROD_PROD foreign key (PROD_ID)
    references PRODUCTIONS (PROD_ID) on delete cascade on update cascade,
  constraint FK_EMIS_PER_PROD_SUBST foreign key (SUBST_ID)
    references SUBSTANCES (SUBST_ID) on delete cascade on update cascade
);

-- The title page: one row.
create table INFO (
  OBJ_NAME       varchar(255) character set WIN1251 not null,
  ADDRESS        varchar(255) character set WIN1251,
  TEL            varchar(255) character set WIN1251,
  DIRECTOR       varchar(255) character set WIN1251,
  EXEC_ORG       varchar(255) character set WIN1251,
  EXECUTORS      varchar(255) character set WIN1251,
  FIN_DATE       date,
  constraint PK_INFO primary key (OBJ_NAME)
);

-- ---- the four tables of the inventory ------------------------------------------------------

create view T21 (SITE_ID, SITE_NAME, PROD_ID, PROD_NAME, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME,
                 EVOLSRC_NUM, TECHSTAGE, LOAD, VOLUME, TEMP, SUBST_ID, SUBST_NAME, CONC_MIN, CONC_MAX,
                 CONC_PROJ, CONC_TECH, METHOD) as
  select d.SITE_ID, s.SITE_NAME, v.PROD_ID, p.PROD_NAME, d.EMISSRC_ID, v.VENT_ID, d.EVOLSRC_ID, v.EVOLSRC_NAME,
         v.EVOLSRC_NUM, v.TECHSTAGE, v.LOAD, v.VOLUME, v.TEMP, d.SUBST_ID, u.SUBST_NAME, d.CONC_MIN, d.CONC_MAX,
         d.CONC_PROJ, d.CONC_TECH, d.METHOD
  from EVOLVING_DATA d
  join EVOLVING_SRC v on v.SITE_ID = d.SITE_ID and v.EMISSRC_ID = d.EMISSRC_ID and v.EVOLSRC_ID = d.EVOLSRC_ID
  left join PROD_SITES s on s.SITE_ID = d.SITE_ID
  left join PRODUCTIONS p on p.PROD_ID = v.PROD_ID
  left join SUBSTANCES u on u.SUBST_ID = d.SUBST_ID;

create view T22 (SITE_ID, SITE_NAME, EMISSRC_ID, EMISSRC_NAME, HEIGHT, DIAMETER, X1, Y1, X2, Y2, ANGLE, VOLUME,
                 VELOCITY, TEMP, SUBST_ID, SUBST_NAME, GS_FACT, TR_FACT, GS_PROJ, TR_PROJ, GS_CALC, TR_CALC, GS,
                 TR, METHOD) as
  select d.SITE_ID, s.SITE_NAME, d.EMISSRC_ID, e.EMISSRC_NAME, e.HEIGHT, e.DIAMETER, e.X1, e.Y1, e.X2, e.Y2,
         e.ANGLE, e.VOLUME, e.VELOCITY, e.TEMP, d.SUBST_ID, u.SUBST_NAME, d.GS_FACT, d.TR_FACT, d.GS_PROJ,
         d.TR_PROJ, d.GS_CALC, d.TR_CALC, d.GS, d.TR, d.METHOD
  from EMISSION_DATA d
  join EMISSION_SRC e on e.SITE_ID = d.SITE_ID and e.EMISSRC_ID = d.EMISSRC_ID
  left join PROD_SITES s on s.SITE_ID = d.SITE_ID
  left join SUBSTANCES u on u.SUBST_ID = d.SUBST_ID;

create view T23 (SITE_ID, SITE_NAME, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, REPAIR_PER,
                 REPAIR_DATE, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT, SUBST_ID, SUBST_NAME, STAGE, CONC_IN,
                 EFFECT, CONC_OUT, CONTROL) as
  select d.SITE_ID, s.SITE_NAME, d.EMISSRC_ID, d.VENT_ID, d.CHAIN_POS, g.GOU_CLASS, g.GOU_CODE, g.GOU_NAME,
         g.REPAIR_PER, g.REPAIR_DATE, g.VOLUME_IN, g.TEMP_IN, g.VOLUME_OUT, g.TEMP_OUT, d.SUBST_ID, u.SUBST_NAME,
         d.STAGE, d.CONC_IN, d.EFFECT, d.CONC_OUT, d.CONTROL
  from GOU_DATA d
  join GOU g on g.SITE_ID = d.SITE_ID and g.EMISSRC_ID = d.EMISSRC_ID and g.VENT_ID = d.VENT_ID
            and g.CHAIN_POS = d.CHAIN_POS
  left join PROD_SITES s on s.SITE_ID = d.SITE_ID
  left join SUBSTANCES u on u.SUBST_ID = d.SUBST_ID;

create view P24 (PROD_ID, PROD_NAME, PRODUCT_ID, PRODUCT_NAME, PRODUCT_UNIT, PRODUCT_QUAN, MATERIAL_ID,
                 MATERIAL_NAME, MATERIAL_UNIT, MATERIAL_QUAN, SUBST_ID, SUBST_NAME, FACT_UNIT, EMIS_FACT,
                 EMIS_SPECIFIC, SPEC_UNIT) as
  select e.PROD_ID, p.PROD_NAME, e.PRODUCT_ID, e.PRODUCT_NAME, e.PRODUCT_UNIT, e.PRODUCT_QUAN, e.MATERIAL_ID,
         e.MATERIAL_NAME, e.MATERIAL_UNIT, e.MATERIAL_QUAN, e.SUBST_ID, u.SUBST_NAME, e.FACT_UNIT, e.EMIS_FACT,
         e.EMIS_SPECIFIC, e.SPEC_UNIT
  from EMIS_PER_PROD e
  left join PRODUCTIONS p on p.PROD_ID = e.PROD_ID
  left join SUBSTANCES u on u.SUBST_ID = e.SUBST_ID;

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

create procedure KEEP_SUBSTANCE (SUBST_ID bigint, SUBST_NAME varchar(255) character set WIN1251) as
begin
  if (exists(select 1 from SUBSTANCES where SUBST_ID = :SUBST_ID)) then
    update SUBSTANCES set SUBST_NAME = coalesce(:SUBST_NAME, SUBST_NAME) where SUBST_ID = :SUBST_ID;
  else
    insert into SUBSTANCES (SUBST_ID, SUBST_NAME) values (:SUBST_ID, :SUBST_NAME);
end^

create procedure KEEP_PRODUCTION (PROD_ID integer, PROD_NAME varchar(255) character set WIN1251) as
begin
  if (PROD_ID is null) then exit;
  if (exists(select 1 from PRODUCTIONS where PROD_ID = :PROD_ID)) then
    update PRODUCTIONS set PROD_NAME = coalesce(:PROD_NAME, PROD_NAME) where PROD_ID = :PROD_ID;
  else
    insert into PRODUCTIONS (PROD_ID, PROD_NAME) values (:PROD_ID, :PROD_NAME);
end^

create procedure KEEP_SOURCE (SITE_ID integer, EMISSRC_ID integer) as
begin
  if (not exists(select 1 from EMISSION_SRC where SITE_ID = :SITE_ID and EMISSRC_ID = :EMISSRC_ID)) then
    insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (:SITE_ID, :EMISSRC_ID);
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
