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
-- The writing through the presented tables is sql/invent_writes.sql (after sql/keep.sql).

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
