-- The sample project, perspective 2 (OBJ2.FDB, the base year + 2): perspective 1 as the program
-- copies it, then the year's changes.

-- A source changed: the paint booth goes over to water-borne paints (far less xylene and white
-- spirit) and its stack is raised from 10 to 16 m.
update EMISSION_SRC set HEIGHT = 16 where SITE_ID = 1 and EMISSRC_ID = 9;
update EVOLVING_SRC set EVOLSRC_NAME = 'Фарбування виробів пневматичним розпиленням (водорозчинні ЛФМ)'
  where SITE_ID = 1 and EMISSRC_ID = 9 and EVOLSRC_ID = 1;
update EMISSION_DATA set GS = 0.018, TY = 0.085 where SITE_ID = 1 and EMISSRC_ID = 9 and SUBST_ID = 616;
update EMISSION_DATA set GS = 0.008, TY = 0.038 where SITE_ID = 1 and EMISSRC_ID = 9 and SUBST_ID = 2752;
update EVOLVING_DATA set GS = 0.018, TY = 0.085 where SITE_ID = 1 and EMISSRC_ID = 9 and EVOLSRC_ID = 1 and SUBST_ID = 616;
update EVOLVING_DATA set GS = 0.008, TY = 0.038 where SITE_ID = 1 and EMISSRC_ID = 9 and EVOLSRC_ID = 1 and SUBST_ID = 2752;

-- A second cleaning stage: the sawing shop's cyclone gets a bag filter after it (the chain of
-- source 4 becomes two units long).
insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT)
  values (1, 4, 1, 2, 3, 'ФР', 'Рукавний фільтр ФРКИ-60', 2.10, 20, 2.15, 20);
insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) values (1, 4, 1, 2, 2902, 96.2, 9.4, 90);
update EMISSION_SRC set SPEED = 10.95, VOLUME = 2.15 where SITE_ID = 1 and EMISSRC_ID = 4;
update EMISSION_DATA set GS = 0.0202, TY = 0.20 where SITE_ID = 1 and EMISSRC_ID = 4 and SUBST_ID = 2902;

-- A new source: an electrically heated drying kiln in place of the old wood-fired one.
insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP)
  values (1, 29, 'Сушильна камера пиломатеріалів №3 (електрична)', 0, 225, 150, null, null, null, 10, 0.4, 4.8, 0.60, 55);
insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP)
  values (1, 16, 29, null, 1, 'Лісосушильна камера СПЛК-2 №3 з електронагрівом', 1, 6500, 0.60, 55);
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 29, 1555, 0.0115, 0.19, 'Розрахунок за питомими показниками');
insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 29, 1325, 0.0009, 0.015, 'Розрахунок за питомими показниками');
