-- The dispersion database of a project (aer.dat/CALC.FDB, CALC<n>.FDB for a perspective). Built
-- into Data/CALC.FDB at build time; projects receive copies of that file, never DDL.
--
-- Three groups of tables. The input of a calculation in the engine's terms (one "city" = the
-- enterprise's locality): CITIES, PROD_SITES, EMISSION_SRC, EMISSION_DATA, SUBSTANCES, GROUP_SUM,
-- BACKGROUND; the transfer fills the first five from the object, the user completes them. The
-- task: PROD_SITES_C, SUBSTANCES_C, GROUP_SUM_C (what is calculated), CALC_SITES (the grids),
-- TASK_C (the meteorological task of a city) and POINTS (separate points). The results: RESULTS,
-- read and written only through the procedures PROC_RES, PROC_RES_BI and PROC_RES_BD.
--
-- PROD_SITES_CALC and SUBSTANCES_CALC are the transfer's own lists of what the object has; a
-- site or substance that appears in them enters the task, one that leaves them leaves it.
-- No foreign keys: the user types rows of any table in any order (an emission before its source),
-- and the engine takes what it is given. Deleting a substance removes every row that refers to
-- it (trigger). The procedures and triggers are sql/calc_writes.sql.

create table CITIES (
  CITY_ID        integer not null,
  CITY_NAME      varchar(255) character set WIN1251,
  TEMP_MAX       double precision,
  TEMP_MIN       double precision,
  WINDSPEED      double precision,
  KOEF_STRAT     integer,
  ANGLE          double precision,
  AREA           double precision,
  GDK_NEED       double precision,
  constraint PK_CITIES primary key (CITY_ID)
);

create table PROD_SITES (
  CITY_ID        integer not null,
  SITE_ID        integer not null,
  SITE_NAME      varchar(255) character set WIN1251,
  X              double precision,
  Y              double precision,
  ANGLE          double precision,
  constraint PK_PROD_SITES primary key (CITY_ID, SITE_ID)
);

-- MODEL_ANGLE: 444 a point source with a round mouth, 666 one with a rectangular mouth (X2, Y2 its
-- length and width), 555 a linear source, otherwise the angle of an area source; DIAMETER_SPEED
-- the diameter, or the exit speed of a linear source.
create table EMISSION_SRC (
  CITY_ID        integer not null,
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  EMISSRC_NAME   varchar(255) character set WIN1251,
  MODEL_ANGLE    double precision,
  KOEF_REL       double precision,
  X1             double precision,
  Y1             double precision,
  X2             double precision,
  Y2             double precision,
  HEIGHT         double precision,
  DIAMETER_SPEED double precision,
  VOLUME         double precision,
  TEMP           double precision,
  DANGER_CLASS   integer,
  constraint PK_EMISSION_SRC primary key (CITY_ID, SITE_ID, EMISSRC_ID)
);

-- Maximum emission (g/s) at the wind speeds 0.5, 1, 2, 4, ... 16 m/s.
create table EMISSION_DATA (
  CITY_ID        integer not null,
  SITE_ID        integer not null,
  EMISSRC_ID     integer not null,
  SUBST_ID       bigint not null,
  TR             double precision,
  KOEF           double precision,
  GS_05          double precision,
  GS_1           double precision,
  GS_2           double precision,
  GS_4           double precision,
  GS_6           double precision,
  GS_8           double precision,
  GS_10          double precision,
  GS_12          double precision,
  GS_14          double precision,
  GS_16          double precision,
  constraint PK_EMISSION_DATA primary key (CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID)
);

create table SUBSTANCES (
  SUBST_ID       bigint not null,
  SUBST_NAME     varchar(255) character set WIN1251,
  GDK            double precision,
  KOEF           double precision,
  constraint PK_SUBSTANCES primary key (SUBST_ID)
);

create table GROUP_SUM (
  GROUP_ID       integer not null,
  SUBST_ID1      bigint,
  SUBST_ID2      bigint,
  SUBST_ID3      bigint,
  SUBST_ID4      bigint,
  SUBST_ID5      bigint,
  SUBST_ID6      bigint,
  SUBST_ID7      bigint,
  SUBST_ID8      bigint,
  SUBST_ID9      bigint,
  SUBST_ID10     bigint,
  KOEF_POTEN     double precision,
  constraint PK_GROUP_SUM primary key (GROUP_ID)
);

-- Background in fractions of the limit: at calm winds, and by direction for stronger ones.
create table BACKGROUND (
  CITY_ID        integer not null,
  SUBST_ID       bigint not null,
  BG             varchar(10) character set WIN1251,
  X              double precision,
  Y              double precision,
  CONC_GDK       double precision,
  C_GDK_N        double precision,
  C_GDK_NE       double precision,
  C_GDK_E        double precision,
  C_GDK_SE       double precision,
  C_GDK_S        double precision,
  C_GDK_SW       double precision,
  C_GDK_W        double precision,
  C_GDK_NW       double precision,
  constraint PK_BACKGROUND primary key (CITY_ID, SUBST_ID)
);

-- ---- the task --------------------------------------------------------------------------------

create table PROD_SITES_C (
  CITY_ID        integer not null,
  SITE_ID        integer not null,
  SITE_NAME      varchar(255) character set WIN1251,
  constraint PK_PROD_SITES_C primary key (CITY_ID, SITE_ID)
);

create table SUBSTANCES_C (
  SUBST_ID       bigint not null,
  SUBST_NAME     varchar(255) character set WIN1251,
  constraint PK_SUBSTANCES_C primary key (SUBST_ID)
);

create table GROUP_SUM_C (
  GROUP_ID       integer not null,
  SUBST_ID1      bigint,
  SUBST_ID2      bigint,
  SUBST_ID3      bigint,
  SUBST_ID4      bigint,
  SUBST_ID5      bigint,
  SUBST_ID6      bigint,
  SUBST_ID7      bigint,
  SUBST_ID8      bigint,
  SUBST_ID9      bigint,
  SUBST_ID10     bigint,
  KOEF_POTEN     double precision,
  constraint PK_GROUP_SUM_C primary key (GROUP_ID)
);

-- A grid: its centre (X, Y), length L along its own x axis and width W across, the steps DX and
-- DY, turned by ANGLE degrees against the common x axis. Its nodes are the centre plus
-- (-L/2 + i*DX, -W/2 + j*DY) in the turned frame, as far as L/2 and W/2.
create table CALC_SITES (
  SITE_ID        integer not null,
  X              double precision,
  Y              double precision,
  L              double precision,
  W              double precision,
  DX             double precision,
  DY             double precision,
  ANGLE          double precision,
  ZONE_ID        integer,
  constraint PK_CALC_SITES primary key (SITE_ID)
);

create table TASK_C (
  CITY_ID        integer not null,
  CITY_NAME      varchar(255) character set WIN1251,
  MS_1           double precision,
  MS_2           double precision,
  MS_3           double precision,
  MS_4           double precision,
  MS_5           double precision,
  UMC_1          double precision,
  UMC_2          double precision,
  UMC_3          double precision,
  UMC_4          double precision,
  UMC_5          double precision,
  DIR_STEP       double precision,
  FIX_DIR        double precision,
  MAX_CONTRIB    integer,
  MAX_CONC       integer,
  BG             integer,
  constraint PK_TASK_C primary key (CITY_ID)
);

create table POINTS (
  X              double precision not null,
  Y              double precision not null,
  SITE_ID        integer,
  ZONE_ID        integer,
  constraint PK_POINTS primary key (X, Y)
);

-- What the object had at the last transfer (the transfer finds its rows by these keys).
create table PROD_SITES_CALC (
  CITY_ID        integer not null,
  SITE_ID        integer not null,
  constraint PK_PROD_SITES_CALC primary key (CITY_ID, SITE_ID)
);

create table SUBSTANCES_CALC (
  SUBST_ID       bigint not null,
  constraint PK_SUBSTANCES_CALC primary key (SUBST_ID)
);

-- ---- the results ---------------------------------------------------------------------------

-- One row per calculated point and substance (or summation group, SUBST_ID then being its
-- GROUP_ID) of a calculation site; TAB_ID is the table the row belongs to: 0 a node of the
-- site's grid, 1 a point of largest concentration, 2 a separate point. A separate point that
-- falls on a grid node is a row of both tables. The concentration in mg/m3 and in fractions of
-- the limit, the wind direction and speed it occurs at, the sources of the five largest
-- contributions and their contributions in percent.
-- The site and substance stay nullable: an engine record that names neither is still kept.
create table RESULTS (
  CITY_ID        integer not null,
  SITE_ID        integer,
  SUBST_ID       bigint,
  TAB_ID         smallint not null,
  X              double precision,
  Y              double precision,
  MG_M3          double precision,
  GDK            double precision,
  DIR            double precision,
  MS             double precision,
  EMISSRC_ID1    integer,
  EMISSRC_ID2    integer,
  EMISSRC_ID3    integer,
  EMISSRC_ID4    integer,
  EMISSRC_ID5    integer,
  CONTRIB1       double precision,
  CONTRIB2       double precision,
  CONTRIB3       double precision,
  CONTRIB4       double precision,
  CONTRIB5       double precision
);

-- A table of results is one (substance, site, city, kind): an equality on the first four
-- segments reads it (tens of thousands of grid nodes) in one index range, X and Y find a single
-- row to replace or delete, and the substance first serves the deletion of a substance.
create unique index RESULTS_POINT on RESULTS (SUBST_ID, SITE_ID, CITY_ID, TAB_ID, X, Y);
