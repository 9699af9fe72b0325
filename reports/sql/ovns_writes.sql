-- Writing through the impact-assessment database's presented tables (after its tables, sql/ovns.sql, and the
-- shared procedures, sql/keep.sql).

set term ^ ;

-- Deleting a substance removes every row that refers to it.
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
