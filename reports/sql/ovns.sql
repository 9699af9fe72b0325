-- The impact-assessment database of a project (aer.dat/OVNS.FDB). Built into Data/OVNS.FDB at
-- build time; projects receive copies of that file, never DDL.
--
-- The base tables hold what the transfer copies in from two states of the object side by side
-- (the open state in the plain columns, the last perspective in the _P columns), the permitted
-- emissions of every perspective year, and the measures derived between consecutive states;
-- beside them the columns and tables only the assessment has (working hours, the user's
-- permitted emission of a measure, salvo emissions, control plan, ...), which the transfer
-- never touches. The module reads EMIS_SUBST, EMISSION_DAT, GOU_DAT, NORMAT, PROPOS and
-- MEASURES_DAT: views that add the substance's name (and a unit's classes, a measure's year);
-- their triggers write a row of a view back into the base tables it came from, so the module
-- writes them with ordinary insert, update and delete statements.
--
-- Rows of the two states are not tied to the project's substance and site lists by foreign
-- keys: a perspective may emit a substance or keep a source the open state no longer has.
-- Deleting a substance from the project list removes every row that refers to it (trigger).
-- The writing through the presented tables is sql/ovns_writes.sql (after sql/keep.sql).

create table PROD_SITES (
  SITE_ID        integer not null,
  SITE_NAME      varchar(255) character set WIN1251,
  constraint PK_PROD_SITES primary key (SITE_ID)
);

create table SUBSTANCES (
  SUBST_ID       bigint not null,
  SUBST_NAME     varchar(255) character set WIN1251,
  constraint PK_SUBSTANCES primary key (SUBST_ID)
);

-- The substances the open state emits: limit concentration, danger class, annual emission.
create table EMISSION_SUBST (
  SUBST_ID       bigint not null,
  GDK_OBRV       double precision,
  DANGER_CLASS   integer,
  TR             double precision,
  constraint PK_EMISSION_SUBST primary key (SUBST_ID)
);

create table EMISSION_SRC (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  EMISSRC_NAME   varchar(255) character set WIN1251,
  HOURS          double precision,
  HOURS_P        double precision,
  HEIGHT         double precision,
  HEIGHT_P       double precision,
  DIAMETER       double precision,
  DIAMETER_P     double precision,
  X1             double precision,
  Y1             double precision,
  X2             double precision,
  Y2             double precision,
  VOLUME         double precision,
  VOLUME_P       double precision,
  VELOCITY       double precision,
  VELOCITY_P     double precision,
  TEMP           double precision,
  TEMP_C         double precision,
  constraint PK_EMISSION_SRC primary key (SITE_ID, EMISSRC_ID)
);

-- Cleaning units of the two states paired by name; "-" names the side that lacks the unit.
create table GOU (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  GOU_NAME       varchar(255) character set WIN1251 not null,
  GOU_NAME_P     varchar(255) character set WIN1251 not null,
  GOU_CLASS      integer,
  GOU_CODE       varchar(3) character set WIN1251,
  GOU_CLASS_P    integer,
  GOU_CODE_P     varchar(3) character set WIN1251,
  constraint PK_GOU primary key (SITE_ID, EMISSRC_ID, GOU_NAME, GOU_NAME_P),
  constraint FK_GOU_SRC foreign key (SITE_ID, EMISSRC_ID)
    references EMISSION_SRC (SITE_ID, EMISSRC_ID) on delete cascade on update cascade
);

create table EMISSION_DATA (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  SUBST_ID       bigint not null,
  CONC_MAX       double precision,
  CONC_MAX_P     double precision,
  CONC_AVE       double precision,
  CONC_AVE_P     double precision,
  GS             double precision,
  GS_P           double precision,
  TR             double precision,
  TR_P           double precision,
  constraint PK_EMISSION_DATA primary key (SITE_ID, EMISSRC_ID, SUBST_ID),
  constraint FK_EMISSION_DATA_SRC foreign key (SITE_ID, EMISSRC_ID)
    references EMISSION_SRC (SITE_ID, EMISSRC_ID) on delete cascade on update cascade
);

-- A unit's efficiency for one substance. A unit of both states may clean a substance in one of
-- them only, so a row's pair of names need not be a row of GOU.
create table GOU_DATA (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  GOU_NAME       varchar(255) character set WIN1251 not null,
  GOU_NAME_P     varchar(255) character set WIN1251 not null,
  SUBST_ID       bigint not null,
  CONC_IN        double precision,
  CONC_IN_P      double precision,
  EFFECT         double precision,
  EFFECT_P       double precision,
  CONC_OUT       double precision,
  CONC_OUT_P     double precision,
  constraint PK_GOU_DATA primary key (SITE_ID, EMISSRC_ID, GOU_NAME, GOU_NAME_P, SUBST_ID),
  constraint FK_GOU_DATA_SRC foreign key (SITE_ID, EMISSRC_ID)
    references EMISSION_SRC (SITE_ID, EMISSRC_ID) on delete cascade on update cascade
);

-- Emission of the open state (1) and of perspective years 2-5; the permitted one and its year.
-- A source may exist in one perspective only, so there is no key to EMISSION_SRC.
create table NORMATIVES (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  SUBST_ID       bigint not null,
  GS_1           double precision,
  GS_2           double precision,
  GS_3           double precision,
  GS_4           double precision,
  GS_5           double precision,
  TR_1           double precision,
  TR_2           double precision,
  TR_3           double precision,
  TR_4           double precision,
  TR_5           double precision,
  GS_GDV         double precision,
  TR_GDV         double precision,
  YEAR_GDV       integer,
  constraint PK_NORMATIVES primary key (SITE_ID, EMISSRC_ID, SUBST_ID)
);

create table PROPOSALS (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  SUBST_ID       bigint not null,
  GS_1           double precision,
  GS_2           double precision,
  GS_3           double precision,
  GS_4           double precision,
  GS_5           double precision,
  GS_GDV         double precision,
  constraint PK_PROPOSALS primary key (SITE_ID, EMISSRC_ID, SUBST_ID)
);

-- Measures between consecutive states: a liquidated source is in no state the assessment
-- shows, so there is no key to EMISSION_SRC.
create table MEASURES (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  MEAS_NAME      varchar(255) character set WIN1251 not null,
  TERMIN         varchar(255) character set WIN1251,
  constraint PK_MEASURES primary key (SITE_ID, EMISSRC_ID, MEAS_NAME)
);

-- SUBST_ID 0 stands for a source without emissions (its liquidation still has a row).
create table MEASURES_DATA (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  MEAS_NAME      varchar(255) character set WIN1251 not null,
  SUBST_ID       bigint default 0 not null,
  GS_BEF         double precision,
  GS_AFT         double precision,
  GS_NGDV        double precision,
  TR_EFF         double precision,
  constraint PK_MEASURES_DATA primary key (SITE_ID, EMISSRC_ID, MEAS_NAME, SUBST_ID),
  constraint FK_MEASURES_DATA_MEAS foreign key (SITE_ID, EMISSRC_ID, MEAS_NAME)
    references MEASURES (SITE_ID, EMISSRC_ID, MEAS_NAME) on delete cascade on update cascade
);

-- ---- the tables only the assessment has (filled in the viewer) ----------------------------

create table SALVO_DAT (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  SUBST_ID       bigint not null,
  GS             double precision,
  GS_S           double precision,
  FREQ           varchar(255) character set WIN1251,
  DURATION       double precision,
  TR_S           double precision,
  EMISSRC_NAME   varchar(255) character set WIN1251,
  SUBST_NAME     varchar(255) character set WIN1251,
  constraint PK_SALVO_DAT primary key (SITE_ID, EMISSRC_ID, SUBST_ID)
);

create table GDK_01 (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  SUBST_ID       bigint not null,
  GDK            double precision,
  MG             double precision,
  SUBST_NAME     varchar(255) character set WIN1251,
  constraint PK_GDK_01 primary key (SITE_ID, EMISSRC_ID, SUBST_ID)
);

create table CTRL (
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  POINT_ID       integer not null,
  SUBST_ID       bigint not null,
  PROD           varchar(255) character set WIN1251,
  MG             double precision,
  GS             double precision,
  FREQ           varchar(255) character set WIN1251,
  METHOD         varchar(255) character set WIN1251,
  EXECUTOR       varchar(255) character set WIN1251,
  SUBST_NAME     varchar(255) character set WIN1251,
  constraint PK_CTRL primary key (SITE_ID, EMISSRC_ID, POINT_ID, SUBST_ID)
);

create table EARTH_C (
  SITE_ID        integer not null,
  POINT_ID       integer not null,
  X              double precision,
  Y              double precision,
  SUBST_ID       bigint not null,
  METHOD         varchar(255) character set WIN1251,
  FREQ           varchar(255) character set WIN1251,
  DIR            double precision,
  MS             double precision,
  MG             double precision,
  SUBST_NAME     varchar(255) character set WIN1251,
  constraint PK_EARTH_C primary key (SITE_ID, POINT_ID, SUBST_ID)
);

create table N_CALC (
  SITE_ID        integer not null,
  SUBST_ID       bigint not null,
  NEED           varchar(255) character set WIN1251,
  SUBST_NAME     varchar(255) character set WIN1251,
  constraint PK_N_CALC primary key (SITE_ID, SUBST_ID)
);

create table N_CTRL (
  SITE_ID        integer not null,
  SUBST_ID       bigint not null,
  HEIGHT_AVE     double precision,
  GS_TOTAL       double precision,
  TR_TOTAL       double precision,
  MG_GDK         double precision,
  FACTOR         double precision,
  COMMENTS       varchar(255) character set WIN1251,
  SUBST_NAME     varchar(255) character set WIN1251,
  constraint PK_N_CTRL primary key (SITE_ID, SUBST_ID)
);

-- The meteorology page: one row.
create table METEO (
  KOEF_STRAT     double precision not null,
  KOEF_RELIEF    double precision,
  TEMP_MAX       double precision,
  TEMP_MIN       double precision,
  N              double precision,
  NE             double precision,
  E              double precision,
  SE             double precision,
  S              double precision,
  SW             double precision,
  W              double precision,
  NW             double precision,
  constraint PK_METEO primary key (KOEF_STRAT)
);

-- ---- the relations of the module ------------------------------------------------------------

create view EMIS_SUBST (SUBST_ID, GDK_OBRV, DANGER_CLASS, TR, SUBST_NAME) as
  select e.SUBST_ID, e.GDK_OBRV, e.DANGER_CLASS, e.TR, u.SUBST_NAME
  from EMISSION_SUBST e
  left join SUBSTANCES u on u.SUBST_ID = e.SUBST_ID;

create view EMISSION_DAT (SITE_ID, EMISSRC_ID, SUBST_ID, SUBST_NAME, CONC_MAX, CONC_MAX_P, CONC_AVE, CONC_AVE_P,
                          GS, GS_P, TR, TR_P) as
  select d.SITE_ID, d.EMISSRC_ID, d.SUBST_ID, u.SUBST_NAME, d.CONC_MAX, d.CONC_MAX_P, d.CONC_AVE, d.CONC_AVE_P,
         d.GS, d.GS_P, d.TR, d.TR_P
  from EMISSION_DATA d
  left join SUBSTANCES u on u.SUBST_ID = d.SUBST_ID;

-- A row's unit of each state is the GOU row bearing its name on that side ("-" is no unit).
create view GOU_DAT (SITE_ID, EMISSRC_ID, GOU_CLASS, GOU_CODE, GOU_CLASS_P, GOU_CODE_P, GOU_NAME, GOU_NAME_P,
                     SUBST_ID, SUBST_NAME, CONC_IN, CONC_IN_P, EFFECT, EFFECT_P, CONC_OUT, CONC_OUT_P) as
  select d.SITE_ID, d.EMISSRC_ID, g.GOU_CLASS, g.GOU_CODE, p.GOU_CLASS_P, p.GOU_CODE_P, d.GOU_NAME, d.GOU_NAME_P,
         d.SUBST_ID, u.SUBST_NAME, d.CONC_IN, d.CONC_IN_P, d.EFFECT, d.EFFECT_P, d.CONC_OUT, d.CONC_OUT_P
  from GOU_DATA d
  left join GOU g on g.SITE_ID = d.SITE_ID and g.EMISSRC_ID = d.EMISSRC_ID and g.GOU_NAME = d.GOU_NAME
                 and d.GOU_NAME <> '-'
  left join GOU p on p.SITE_ID = d.SITE_ID and p.EMISSRC_ID = d.EMISSRC_ID and p.GOU_NAME_P = d.GOU_NAME_P
                 and d.GOU_NAME_P <> '-'
  left join SUBSTANCES u on u.SUBST_ID = d.SUBST_ID;

create view NORMAT (SITE_ID, EMISSRC_ID, SUBST_ID, GS_1, GS_2, GS_3, GS_4, GS_5, TR_1, TR_2, TR_3, TR_4, TR_5,
                    GS_GDV, TR_GDV, YEAR_GDV, SUBST_NAME) as
  select n.SITE_ID, n.EMISSRC_ID, n.SUBST_ID, n.GS_1, n.GS_2, n.GS_3, n.GS_4, n.GS_5, n.TR_1, n.TR_2, n.TR_3,
         n.TR_4, n.TR_5, n.GS_GDV, n.TR_GDV, n.YEAR_GDV, u.SUBST_NAME
  from NORMATIVES n
  left join SUBSTANCES u on u.SUBST_ID = n.SUBST_ID;

create view PROPOS (SITE_ID, EMISSRC_ID, SUBST_ID, GS_1, GS_2, GS_3, GS_4, GS_5, GS_GDV, SUBST_NAME) as
  select p.SITE_ID, p.EMISSRC_ID, p.SUBST_ID, p.GS_1, p.GS_2, p.GS_3, p.GS_4, p.GS_5, p.GS_GDV, u.SUBST_NAME
  from PROPOSALS p
  left join SUBSTANCES u on u.SUBST_ID = p.SUBST_ID;

create view MEASURES_DAT (SITE_ID, EMISSRC_ID, MEAS_NAME, TERMIN, SUBST_ID, SUBST_NAME, GS_BEF, GS_AFT, GS_NGDV,
                          TR_EFF) as
  select d.SITE_ID, d.EMISSRC_ID, d.MEAS_NAME, m.TERMIN, d.SUBST_ID, u.SUBST_NAME, d.GS_BEF, d.GS_AFT, d.GS_NGDV,
         d.TR_EFF
  from MEASURES_DATA d
  join MEASURES m on m.SITE_ID = d.SITE_ID and m.EMISSRC_ID = d.EMISSRC_ID and m.MEAS_NAME = d.MEAS_NAME
  left join SUBSTANCES u on u.SUBST_ID = d.SUBST_ID;
