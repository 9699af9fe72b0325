-- The sample project, perspective 1 (OBJ1.FDB, the base year + 1): the existing state as the
-- program copies it into a new perspective, then the year's three measures. The impact
-- assessment finds each of them by comparing the states.

-- A technology change: the gas boilers get low-NOx burners (nitrogen oxides down by 30 %,
-- the stack and its gas as they were).
update EMISSION_DATA set GS = 0.205, TY = 3.19 where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301;
update EMISSION_DATA set GS = 0.033, TY = 0.52 where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 304;
update EVOLVING_DATA set GS = 0.1025, TY = 1.69 where SITE_ID = 1 and EMISSRC_ID = 1 and EVOLSRC_ID = 1 and SUBST_ID = 400100301;
update EVOLVING_DATA set GS = 0.1025, TY = 1.50 where SITE_ID = 1 and EMISSRC_ID = 1 and EVOLSRC_ID = 2 and SUBST_ID = 400100301;
update EVOLVING_DATA set GS = 0.0165, TY = 0.28 where SITE_ID = 1 and EMISSRC_ID = 1 and EVOLSRC_ID = 1 and SUBST_ID = 304;
update EVOLVING_DATA set GS = 0.0165, TY = 0.24 where SITE_ID = 1 and EMISSRC_ID = 1 and EVOLSRC_ID = 2 and SUBST_ID = 304;

-- A new cleaning unit: the welding posts' exhaust passes a cartridge filter (96 % of the iron
-- oxide and manganese caught); the fan of the filter moves a little more air.
insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT)
  values (2, 17, 5, 1, 3, 'ФК', 'Фільтровентиляційний агрегат ФВУ-1500 (картриджний фільтр)', 1.50, 22, 1.52, 23);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (2, 17, 5, 1, 100300123, 5.73, 0.226, 96);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (2, 17, 5, 1, 143, 0.627, 0.025, 96);
update EMISSION_SRC set SPEED = 12.1, VOLUME = 1.52, TEMP = 23 where SITE_ID = 2 and EMISSRC_ID = 17;
update EMISSION_DATA set GS = 0.00034, TY = 0.0017 where SITE_ID = 2 and EMISSRC_ID = 17 and SUBST_ID = 100300123;
update EMISSION_DATA set GS = 0.000038, TY = 0.00019 where SITE_ID = 2 and EMISSRC_ID = 17 and SUBST_ID = 143;

-- A liquidated source: the old wood-fired drying kiln is pulled down (its evolving source and
-- emissions go with it).
delete from EMISSION_SRC where SITE_ID = 1 and EMISSRC_ID = 16;
