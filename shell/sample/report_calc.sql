-- The sample project's dispersion calculation, run into CALC.FDB and the perspectives' CALC<n>.FDB
-- after the transfer has filled them (city 1 with its task row, the sites, sources, emissions and
-- substances with their limits): what the user completes in the tables 2001-2016.

-- Table 2001: the city. Zhytomyr lies at 50.3 degrees north: the stratification coefficient A is
-- 180; the mean maximum temperature of July and the mean temperature of January; u*, the wind
-- speed exceeded in 5 % of the year; the X axis points east, 90 degrees from north.
update CITIES set CITY_NAME = 'Житомир', TEMP_MAX = 24.8, TEMP_MIN = -5.6, WINDSPEED = 7, KOEF_STRAT = 180, ANGLE = 90,
                  AREA = 61, GDK_NEED = 1
  where CITY_ID = 1;

-- Table 2002: both sites' sources are given in the one system of the city (no shift, no turn).
update PROD_SITES set X = 0, Y = 0, ANGLE = 0 where CITY_ID = 1;

-- Table 2004: the settling coefficient F of the dust, by how well it is cleaned: 2 behind at least
-- 90 %, 2.5 behind 75-90 %, 3 without cleaning (gases and fine aerosols keep 1).
update EMISSION_DATA set KOEF = 3 where SUBST_ID = 2902;
update EMISSION_DATA set KOEF = 2 where SUBST_ID = 2902 and SITE_ID = 1 and EMISSRC_ID in (2, 4, 5);
update EMISSION_DATA set KOEF = 2.5 where SUBST_ID = 2902 and (SITE_ID = 1 and EMISSRC_ID = 9 or SITE_ID = 2 and EMISSRC_ID = 20);
update EMISSION_DATA set KOEF = 1 where KOEF is null;

-- Table 2006: the summation groups of the reference whose members the enterprise emits.
insert into GROUP_SUM (GROUP_ID, SUBST_ID1, SUBST_ID2, KOEF_POTEN) values (6204, 400100301, 500100330, 1);
insert into GROUP_SUM (GROUP_ID, SUBST_ID1, SUBST_ID2, SUBST_ID3, SUBST_ID4, SUBST_ID5, KOEF_POTEN)
  values (6040, 400100301, 303, 304, 322, 500100330, 1);

-- Table 2007: the city's background at the nearest observation post, in fractions of the limit,
-- at calm (up to 2 m/s) and by the wind's direction; the post does not see the enterprise ('0').
insert into BACKGROUND (CITY_ID, SUBST_ID, BG, X, Y, CONC_GDK, C_GDK_N, C_GDK_NE, C_GDK_E, C_GDK_SE, C_GDK_S, C_GDK_SW, C_GDK_W, C_GDK_NW)
  values (1, 400100301, '0', 1850, 1200, 0.30, 0.24, 0.22, 0.25, 0.27, 0.28, 0.31, 0.33, 0.29);
insert into BACKGROUND (CITY_ID, SUBST_ID, BG, X, Y, CONC_GDK, C_GDK_N, C_GDK_NE, C_GDK_E, C_GDK_SE, C_GDK_S, C_GDK_SW, C_GDK_W, C_GDK_NW)
  values (1, 500100330, '0', 1850, 1200, 0.04, 0.03, 0.03, 0.04, 0.04, 0.05, 0.05, 0.04, 0.03);
insert into BACKGROUND (CITY_ID, SUBST_ID, BG, X, Y, CONC_GDK, C_GDK_N, C_GDK_NE, C_GDK_E, C_GDK_SE, C_GDK_S, C_GDK_SW, C_GDK_W, C_GDK_NW)
  values (1, 600000337, '0', 1850, 1200, 0.40, 0.34, 0.32, 0.36, 0.38, 0.40, 0.42, 0.44, 0.37);
insert into BACKGROUND (CITY_ID, SUBST_ID, BG, X, Y, CONC_GDK, C_GDK_N, C_GDK_NE, C_GDK_E, C_GDK_SE, C_GDK_S, C_GDK_SW, C_GDK_W, C_GDK_NW)
  values (1, 2902, '0', 1850, 1200, 0.36, 0.30, 0.28, 0.32, 0.34, 0.35, 0.38, 0.40, 0.33);

-- ---- the task (tables 2011-2016) ---------------------------------------------------------------

-- Table 2011: both sites, as the transfer entered them. Table 2012: of the sixteen substances the
-- combustion gases, the dusts, the welding aerosol and xylene; the others are left out.
delete from SUBSTANCES_C
  where SUBST_ID not in (400100301, 500100330, 600000337, 2902, 100300123, 143, 616);

-- Table 2013: both summation groups.
insert into GROUP_SUM_C (GROUP_ID, SUBST_ID1, SUBST_ID2, KOEF_POTEN) values (6204, 400100301, 500100330, 1);
insert into GROUP_SUM_C (GROUP_ID, SUBST_ID1, SUBST_ID2, SUBST_ID3, SUBST_ID4, SUBST_ID5, KOEF_POTEN)
  values (6040, 400100301, 303, 304, 322, 500100330, 1);

-- Table 2014: a 1 x 1 km grid with a 50 m step over both sites and their neighbourhood.
insert into CALC_SITES (SITE_ID, X, Y, L, W, DX, DY, ANGLE, ZONE_ID) values (1, 300, 50, 1000, 1000, 50, 50, 0, null);

-- Table 2015: the wind searched every 10 degrees at the default speeds, the five largest
-- contributions and three maxima per substance, with the background.
update TASK_C set CITY_NAME = 'Житомир', DIR_STEP = 10, MAX_CONTRIB = 5, MAX_CONC = 3, BG = 1 where CITY_ID = 1;

-- Table 2016: the nearest houses and the school, where the limits are checked.
insert into POINTS (X, Y, SITE_ID, ZONE_ID) values (120, 320, 1, null);
insert into POINTS (X, Y, SITE_ID, ZONE_ID) values (-140, -60, 1, null);
insert into POINTS (X, Y, SITE_ID, ZONE_ID) values (340, -260, 1, null);
insert into POINTS (X, Y, SITE_ID, ZONE_ID) values (705, 180, 1, null);
