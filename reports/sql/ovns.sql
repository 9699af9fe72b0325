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

set term ^ ;

-- The rows a view row stands on are made when missing; a name given with the row replaces the
-- stored one, an empty name leaves it. Code 0 (no substance) is no substance of the list.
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

create trigger SUBSTANCES_AD for SUBSTANCES active after delete position 0 as
begin
  delete from EMISSION_SUBST where SUBST_ID = old.SUBST_ID;
  delete from EMISSION_DATA where SUBST_ID = old.SUBST_ID;
  delete from GOU_DATA where SUBST_ID = old.SUBST_ID;
  delete from NORMATIVES where SUBST_ID = old.SUBST_ID;
  delete from PROPOSALS where SUBST_ID = old.SUBST_ID;
  delete from MEASURES_DATA where SUBST_ID = old.SUBST_ID;
  delete from SALVO_DAT where SUBST_ID = old.SUBST_ID;
  delete from GDK_01 where SUBST_ID = old.SUBST_ID;
  delete from CTRL where SUBST_ID = old.SUBST_ID;
  delete from EARTH_C where SUBST_ID = old.SUBST_ID;
  delete from N_CALC where SUBST_ID = old.SUBST_ID;
  delete from N_CTRL where SUBST_ID = old.SUBST_ID;
end^

-- Table 201.
create trigger EMIS_SUBST_BI for EMIS_SUBST active before insert position 0 as
begin
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  insert into EMISSION_SUBST (SUBST_ID, GDK_OBRV, DANGER_CLASS, TR)
    values (new.SUBST_ID, new.GDK_OBRV, new.DANGER_CLASS, new.TR);
end^

create trigger EMIS_SUBST_BU for EMIS_SUBST active before update position 0 as
begin
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  update EMISSION_SUBST set SUBST_ID = new.SUBST_ID, GDK_OBRV = new.GDK_OBRV, DANGER_CLASS = new.DANGER_CLASS,
      TR = new.TR
    where SUBST_ID = old.SUBST_ID;
end^

create trigger EMIS_SUBST_BD for EMIS_SUBST active before delete position 0 as
begin
  delete from EMISSION_SUBST where SUBST_ID = old.SUBST_ID;
end^

-- Table 203.
create trigger EMISSION_DAT_BI for EMISSION_DAT active before insert position 0 as
begin
  execute procedure KEEP_SOURCE (new.SITE_ID, new.EMISSRC_ID);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, CONC_MAX, CONC_MAX_P, CONC_AVE, CONC_AVE_P, GS, GS_P,
                             TR, TR_P)
    values (new.SITE_ID, new.EMISSRC_ID, new.SUBST_ID, new.CONC_MAX, new.CONC_MAX_P, new.CONC_AVE, new.CONC_AVE_P,
            new.GS, new.GS_P, new.TR, new.TR_P);
end^

create trigger EMISSION_DAT_BU for EMISSION_DAT active before update position 0 as
begin
  execute procedure KEEP_SOURCE (new.SITE_ID, new.EMISSRC_ID);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  update EMISSION_DATA set SITE_ID = new.SITE_ID, EMISSRC_ID = new.EMISSRC_ID, SUBST_ID = new.SUBST_ID,
      CONC_MAX = new.CONC_MAX, CONC_MAX_P = new.CONC_MAX_P, CONC_AVE = new.CONC_AVE, CONC_AVE_P = new.CONC_AVE_P,
      GS = new.GS, GS_P = new.GS_P, TR = new.TR, TR_P = new.TR_P
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and SUBST_ID = old.SUBST_ID;
end^

create trigger EMISSION_DAT_BD for EMISSION_DAT active before delete position 0 as
begin
  delete from EMISSION_DATA where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and SUBST_ID = old.SUBST_ID;
end^

-- Table 205: the classes and codes belong to the units (the GOU row with the name on each side;
-- a pair of names no unit has yet becomes one), the rest to the row.
create procedure GOU_DAT_UNITS (SITE_ID integer, EMISSRC_ID integer, GOU_NAME varchar(255) character set WIN1251,
  GOU_NAME_P varchar(255) character set WIN1251, GOU_CLASS integer, GOU_CODE varchar(3) character set WIN1251,
  GOU_CLASS_P integer, GOU_CODE_P varchar(3) character set WIN1251) as
begin
  execute procedure KEEP_SOURCE (:SITE_ID, :EMISSRC_ID);
  if (not exists(select 1 from GOU where SITE_ID = :SITE_ID and EMISSRC_ID = :EMISSRC_ID
                 and ((GOU_NAME = :GOU_NAME and :GOU_NAME <> '-') or (GOU_NAME_P = :GOU_NAME_P and :GOU_NAME_P <> '-')))) then
    insert into GOU (SITE_ID, EMISSRC_ID, GOU_NAME, GOU_NAME_P, GOU_CLASS, GOU_CODE, GOU_CLASS_P, GOU_CODE_P)
      values (:SITE_ID, :EMISSRC_ID, :GOU_NAME, :GOU_NAME_P, :GOU_CLASS, :GOU_CODE, :GOU_CLASS_P, :GOU_CODE_P);
  else
  begin
    if (GOU_NAME <> '-') then
      update GOU set GOU_CLASS = :GOU_CLASS, GOU_CODE = :GOU_CODE
        where SITE_ID = :SITE_ID and EMISSRC_ID = :EMISSRC_ID and GOU_NAME = :GOU_NAME;
    if (GOU_NAME_P <> '-') then
      update GOU set GOU_CLASS_P = :GOU_CLASS_P, GOU_CODE_P = :GOU_CODE_P
        where SITE_ID = :SITE_ID and EMISSRC_ID = :EMISSRC_ID and GOU_NAME_P = :GOU_NAME_P;
  end
end^

create trigger GOU_DAT_BI for GOU_DAT active before insert position 0 as
begin
  execute procedure GOU_DAT_UNITS (new.SITE_ID, new.EMISSRC_ID, new.GOU_NAME, new.GOU_NAME_P, new.GOU_CLASS,
    new.GOU_CODE, new.GOU_CLASS_P, new.GOU_CODE_P);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  insert into GOU_DATA (SITE_ID, EMISSRC_ID, GOU_NAME, GOU_NAME_P, SUBST_ID, CONC_IN, CONC_IN_P, EFFECT, EFFECT_P,
                        CONC_OUT, CONC_OUT_P)
    values (new.SITE_ID, new.EMISSRC_ID, new.GOU_NAME, new.GOU_NAME_P, new.SUBST_ID, new.CONC_IN, new.CONC_IN_P,
            new.EFFECT, new.EFFECT_P, new.CONC_OUT, new.CONC_OUT_P);
end^

create trigger GOU_DAT_BU for GOU_DAT active before update position 0 as
begin
  execute procedure GOU_DAT_UNITS (new.SITE_ID, new.EMISSRC_ID, new.GOU_NAME, new.GOU_NAME_P, new.GOU_CLASS,
    new.GOU_CODE, new.GOU_CLASS_P, new.GOU_CODE_P);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  update GOU_DATA set SITE_ID = new.SITE_ID, EMISSRC_ID = new.EMISSRC_ID, GOU_NAME = new.GOU_NAME,
      GOU_NAME_P = new.GOU_NAME_P, SUBST_ID = new.SUBST_ID, CONC_IN = new.CONC_IN, CONC_IN_P = new.CONC_IN_P,
      EFFECT = new.EFFECT, EFFECT_P = new.EFFECT_P, CONC_OUT = new.CONC_OUT, CONC_OUT_P = new.CONC_OUT_P
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and GOU_NAME = old.GOU_NAME
      and GOU_NAME_P = old.GOU_NAME_P and SUBST_ID = old.SUBST_ID;
end^

create trigger GOU_DAT_BD for GOU_DAT active before delete position 0 as
begin
  delete from GOU_DATA
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and GOU_NAME = old.GOU_NAME
      and GOU_NAME_P = old.GOU_NAME_P and SUBST_ID = old.SUBST_ID;
end^

-- Table 209.
create trigger NORMAT_BI for NORMAT active before insert position 0 as
begin
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  insert into NORMATIVES (SITE_ID, EMISSRC_ID, SUBST_ID, GS_1, GS_2, GS_3, GS_4, GS_5, TR_1, TR_2, TR_3, TR_4, TR_5,
                          GS_GDV, TR_GDV, YEAR_GDV)
    values (new.SITE_ID, new.EMISSRC_ID, new.SUBST_ID, new.GS_1, new.GS_2, new.GS_3, new.GS_4, new.GS_5, new.TR_1,
            new.TR_2, new.TR_3, new.TR_4, new.TR_5, new.GS_GDV, new.TR_GDV, new.YEAR_GDV);
end^

create trigger NORMAT_BU for NORMAT active before update position 0 as
begin
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  update NORMATIVES set SITE_ID = new.SITE_ID, EMISSRC_ID = new.EMISSRC_ID, SUBST_ID = new.SUBST_ID,
      GS_1 = new.GS_1, GS_2 = new.GS_2, GS_3 = new.GS_3, GS_4 = new.GS_4, GS_5 = new.GS_5, TR_1 = new.TR_1,
      TR_2 = new.TR_2, TR_3 = new.TR_3, TR_4 = new.TR_4, TR_5 = new.TR_5, GS_GDV = new.GS_GDV, TR_GDV = new.TR_GDV,
      YEAR_GDV = new.YEAR_GDV
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and SUBST_ID = old.SUBST_ID;
end^

create trigger NORMAT_BD for NORMAT active before delete position 0 as
begin
  delete from NORMATIVES where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and SUBST_ID = old.SUBST_ID;
end^

-- Table 210.
create trigger PROPOS_BI for PROPOS active before insert position 0 as
begin
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  insert into PROPOSALS (SITE_ID, EMISSRC_ID, SUBST_ID, GS_1, GS_2, GS_3, GS_4, GS_5, GS_GDV)
    values (new.SITE_ID, new.EMISSRC_ID, new.SUBST_ID, new.GS_1, new.GS_2, new.GS_3, new.GS_4, new.GS_5,
            new.GS_GDV);
end^

create trigger PROPOS_BU for PROPOS active before update position 0 as
begin
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  update PROPOSALS set SITE_ID = new.SITE_ID, EMISSRC_ID = new.EMISSRC_ID, SUBST_ID = new.SUBST_ID,
      GS_1 = new.GS_1, GS_2 = new.GS_2, GS_3 = new.GS_3, GS_4 = new.GS_4, GS_5 = new.GS_5, GS_GDV = new.GS_GDV
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and SUBST_ID = old.SUBST_ID;
end^

create trigger PROPOS_BD for PROPOS active before delete position 0 as
begin
  delete from PROPOSALS where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and SUBST_ID = old.SUBST_ID;
end^

-- Table 208: the year belongs to the measure, the numbers to its substance; a measure whose
-- last substance is deleted goes with it.
create procedure KEEP_MEASURE (SITE_ID integer, EMISSRC_ID integer, MEAS_NAME varchar(255) character set WIN1251,
  TERMIN varchar(255) character set WIN1251) as
begin
  update or insert into MEASURES (SITE_ID, EMISSRC_ID, MEAS_NAME, TERMIN)
    values (:SITE_ID, :EMISSRC_ID, :MEAS_NAME, :TERMIN)
    matching (SITE_ID, EMISSRC_ID, MEAS_NAME);
end^

create trigger MEASURES_DAT_BI for MEASURES_DAT active before insert position 0 as
begin
  execute procedure KEEP_MEASURE (new.SITE_ID, new.EMISSRC_ID, new.MEAS_NAME, new.TERMIN);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  insert into MEASURES_DATA (SITE_ID, EMISSRC_ID, MEAS_NAME, SUBST_ID, GS_BEF, GS_AFT, GS_NGDV, TR_EFF)
    values (new.SITE_ID, new.EMISSRC_ID, new.MEAS_NAME, coalesce(new.SUBST_ID, 0), new.GS_BEF, new.GS_AFT,
            new.GS_NGDV, new.TR_EFF);
end^

create trigger MEASURES_DAT_BU for MEASURES_DAT active before update position 0 as
begin
  execute procedure KEEP_MEASURE (new.SITE_ID, new.EMISSRC_ID, new.MEAS_NAME, new.TERMIN);
  execute procedure KEEP_SUBSTANCE (new.SUBST_ID, new.SUBST_NAME);
  update MEASURES_DATA set SITE_ID = new.SITE_ID, EMISSRC_ID = new.EMISSRC_ID, MEAS_NAME = new.MEAS_NAME,
      SUBST_ID = coalesce(new.SUBST_ID, 0), GS_BEF = new.GS_BEF, GS_AFT = new.GS_AFT, GS_NGDV = new.GS_NGDV,
      TR_EFF = new.TR_EFF
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and MEAS_NAME = old.MEAS_NAME
      and SUBST_ID = old.SUBST_ID;
  if (new.SITE_ID <> old.SITE_ID or new.EMISSRC_ID <> old.EMISSRC_ID or new.MEAS_NAME <> old.MEAS_NAME) then
    delete from MEASURES m
      where m.SITE_ID = old.SITE_ID and m.EMISSRC_ID = old.EMISSRC_ID and m.MEAS_NAME = old.MEAS_NAME
        and not exists(select 1 from MEASURES_DATA d where d.SITE_ID = m.SITE_ID and d.EMISSRC_ID = m.EMISSRC_ID
                       and d.MEAS_NAME = m.MEAS_NAME);
end^

create trigger MEASURES_DAT_BD for MEASURES_DAT active before delete position 0 as
begin
  delete from MEASURES_DATA
    where SITE_ID = old.SITE_ID and EMISSRC_ID = old.EMISSRC_ID and MEAS_NAME = old.MEAS_NAME
      and SUBST_ID = old.SUBST_ID;
  delete from MEASURES m
    where m.SITE_ID = old.SITE_ID and m.EMISSRC_ID = old.EMISSRC_ID and m.MEAS_NAME = old.MEAS_NAME
      and not exists(select 1 from MEASURES_DATA d where d.SITE_ID = m.SITE_ID and d.EMISSRC_ID = m.EMISSRC_ID
                     and d.MEAS_NAME = m.MEAS_NAME);
end^

set term ; ^
