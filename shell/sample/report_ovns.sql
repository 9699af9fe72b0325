-- The sample project's impact assessment, run into OVNS.FDB after the transfer has filled it (the
-- existing state beside perspective 2, the permitted emissions by year, the measures between the
-- states): the tables only the assessment has, which the user fills in the viewer.

-- The meteorology page: the stratification coefficient and the relief of the place, the mean
-- temperatures of July and January, the wind rose in % of the year (eight directions).
insert into METEO (KOEF_STRAT, KOEF_RELIEF, TEMP_MAX, TEMP_MIN, N, NE, E, SE, S, SW, W, NW)
  values (180, 1, 24.8, -5.6, 9, 8, 11, 12, 13, 14, 19, 14);

-- Table 1204: salvo emissions. The wood-waste boiler is kindled twice a month in the heating
-- season; the standby diesel generator is started for a test every month.
insert into SALVO_DAT (SITE_ID, EMISSRC_ID, SUBST_ID, GS, GS_S, FREQ, DURATION, TR_S, EMISSRC_NAME, SUBST_NAME)
  select d.SITE_ID, d.EMISSRC_ID, d.SUBST_ID, d.GS, 3.2, '14', 0.5, 0.081, s.EMISSRC_NAME, u.SUBST_NAME
  from EMISSION_DATA d join EMISSION_SRC s on s.SITE_ID = d.SITE_ID and s.EMISSRC_ID = d.EMISSRC_ID
  left join SUBSTANCES u on u.SUBST_ID = d.SUBST_ID
  where d.SITE_ID = 1 and d.EMISSRC_ID = 2 and d.SUBST_ID = 600000337;
insert into SALVO_DAT (SITE_ID, EMISSRC_ID, SUBST_ID, GS, GS_S, FREQ, DURATION, TR_S, EMISSRC_NAME, SUBST_NAME)
  select d.SITE_ID, d.EMISSRC_ID, d.SUBST_ID, d.GS, 0.35, '12', 0.1, 0.0015, s.EMISSRC_NAME, u.SUBST_NAME
  from EMISSION_DATA d join EMISSION_SRC s on s.SITE_ID = d.SITE_ID and s.EMISSRC_ID = d.EMISSRC_ID
  left join SUBSTANCES u on u.SUBST_ID = d.SUBST_ID
  where d.SITE_ID = 1 and d.EMISSRC_ID = 12 and d.SUBST_ID = 600000337;
insert into SALVO_DAT (SITE_ID, EMISSRC_ID, SUBST_ID, GS, GS_S, FREQ, DURATION, TR_S, EMISSRC_NAME, SUBST_NAME)
  select d.SITE_ID, d.EMISSRC_ID, d.SUBST_ID, d.GS, 0.028, '12', 0.1, 0.00012, s.EMISSRC_NAME, u.SUBST_NAME
  from EMISSION_DATA d join EMISSION_SRC s on s.SITE_ID = d.SITE_ID and s.EMISSRC_ID = d.EMISSRC_ID
  left join SUBSTANCES u on u.SUBST_ID = d.SUBST_ID
  where d.SITE_ID = 1 and d.EMISSRC_ID = 12 and d.SUBST_ID = 328;

-- Table 1211: the plan of the control at the sources: the boiler stacks and the dust and welding
-- exhausts, each at its sampling point 1, against the concentration and emission permitted.
insert into CTRL (SITE_ID, EMISSRC_ID, POINT_ID, SUBST_ID, PROD, MG, GS, FREQ, METHOD, EXECUTOR, SUBST_NAME)
  select d.SITE_ID, d.EMISSRC_ID, 1, d.SUBST_ID, c.PROD, d.CONC_MAX, d.GS, c.FREQ, c.METHOD,
         'Акредитована вимірювальна лабораторія', u.SUBST_NAME
  from EMISSION_DATA d
  join (select 1 as SITE_ID, 1 as EMISSRC_ID, 400100301 as SUBST_ID, cast('Котельня' as varchar(60)) as PROD,
               cast('1 раз на рік' as varchar(60)) as FREQ, cast('Інструментальний (газоаналізатор)' as varchar(60)) as METHOD from RDB$DATABASE
        union all select 1, 1, 600000337, 'Котельня', '1 раз на рік', 'Інструментальний (газоаналізатор)' from RDB$DATABASE
        union all select 1, 2, 400100301, 'Котельня', '1 раз на рік', 'Інструментальний (газоаналізатор)' from RDB$DATABASE
        union all select 1, 2, 600000337, 'Котельня', '1 раз на рік', 'Інструментальний (газоаналізатор)' from RDB$DATABASE
        union all select 1, 2, 2902, 'Котельня', '1 раз на рік', 'Гравіметричний' from RDB$DATABASE
        union all select 1, 4, 2902, 'Деревообробний цех', '1 раз на рік', 'Гравіметричний' from RDB$DATABASE
        union all select 2, 17, 100300123, 'Механічний цех', '1 раз на рік', 'Фотометричний' from RDB$DATABASE
        union all select 2, 17, 143, 'Механічний цех', '1 раз на рік', 'Фотометричний' from RDB$DATABASE) c
    on c.SITE_ID = d.SITE_ID and c.EMISSRC_ID = d.EMISSRC_ID and c.SUBST_ID = d.SUBST_ID
  left join SUBSTANCES u on u.SUBST_ID = d.SUBST_ID;

-- Tables 1306 and 1301: whether the control and the dispersion calculation are worth doing, by the
-- enterprise's emission M (g/s) of the substance against its limit and the emission-weighted
-- mean height H of its sources: M/ГДК/H above 0.01 for H above 10 m, M/ГДК above 0.1 otherwise.
-- Rows of the enterprise as a whole are the viewer's own rows, of site 1.
insert into N_CTRL (SITE_ID, SUBST_ID, HEIGHT_AVE, GS_TOTAL, TR_TOTAL, MG_GDK, FACTOR, SUBST_NAME)
  select 1, t.SUBST_ID, round(t.H, 1), t.GS, t.TR, t.GDK,
         round(case when t.H > 10 then t.GS / t.GDK / t.H else t.GS / t.GDK end, 5), t.NAME
  from (select d.SUBST_ID, sum(d.GS * s.HEIGHT) / sum(d.GS) as H, sum(d.GS) as GS, sum(d.TR) as TR,
               max(e.GDK_OBRV) as GDK, max(u.SUBST_NAME) as NAME
        from EMISSION_DATA d
        join EMISSION_SRC s on s.SITE_ID = d.SITE_ID and s.EMISSRC_ID = d.EMISSRC_ID
        join EMISSION_SUBST e on e.SUBST_ID = d.SUBST_ID
        left join SUBSTANCES u on u.SUBST_ID = d.SUBST_ID
        where d.GS > 0
        group by d.SUBST_ID) t
  where t.GDK > 0;
update N_CTRL set COMMENTS = case when (HEIGHT_AVE > 10 and FACTOR > 0.01) or (HEIGHT_AVE <= 10 and FACTOR > 0.1)
                                  then 'доцільно' else 'недоцільно' end;
insert into N_CALC (SITE_ID, SUBST_ID, NEED, SUBST_NAME)
  select SITE_ID, SUBST_ID, case when COMMENTS = 'доцільно' then 'так' else 'ні' end, SUBST_NAME from N_CTRL;

-- Table 1207: the sources whose own share of the largest concentration on the grid exceeds 0.1 of
-- the limit, read off the sample's dispersion calculation of the existing state (the largest
-- concentration less the background, times the source's contribution).
insert into GDK_01 (SITE_ID, EMISSRC_ID, SUBST_ID, GDK, MG, SUBST_NAME)
  select c.SITE_ID, c.EMISSRC_ID, c.SUBST_ID, c.GDK, c.MG, u.SUBST_NAME
  from (select 1 as SITE_ID, 12 as EMISSRC_ID, cast(400100301 as bigint) as SUBST_ID, 0.91 as GDK, 0.181 as MG from RDB$DATABASE
        union all select 1, 3, 2902, 0.51, 0.253 from RDB$DATABASE
        union all select 1, 4, 2902, 0.23, 0.116 from RDB$DATABASE
        union all select 1, 10, 616, 0.22, 0.0441 from RDB$DATABASE
        union all select 2, 28, 100300123, 0.24, 0.0096 from RDB$DATABASE
        union all select 2, 19, 100300123, 0.16, 0.0065 from RDB$DATABASE) c
  left join SUBSTANCES u on u.SUBST_ID = c.SUBST_ID;

-- Table 1212: the control of the ground-level concentrations at the nearest houses and the
-- school, with the wind direction and speed of the calculated maximum there and its value.
insert into EARTH_C (SITE_ID, POINT_ID, X, Y, SUBST_ID, METHOD, FREQ, DIR, MS, MG, SUBST_NAME)
  select c.SITE_ID, c.POINT_ID, c.X, c.Y, c.SUBST_ID, c.METHOD, c.FREQ, c.DIR, c.MS, c.MG, u.SUBST_NAME
  from (select 1 as SITE_ID, 1 as POINT_ID, -140 as X, -60 as Y, cast(400100301 as bigint) as SUBST_ID,
               cast('Інструментальний (газоаналізатор)' as varchar(60)) as METHOD, cast('1 раз на квартал' as varchar(60)) as FREQ,
               60 as DIR, 1.4 as MS, 0.114 as MG from RDB$DATABASE
        union all select 1, 2, 120, 320, 400100301, 'Інструментальний (газоаналізатор)', '1 раз на квартал', 200, 1.4, 0.111 from RDB$DATABASE
        union all select 1, 2, 120, 320, 2902, 'Гравіметричний', '1 раз на квартал', 170, 0.8, 0.261 from RDB$DATABASE
        union all select 2, 3, 705, 180, 100300123, 'Фотометричний', '1 раз на рік', 240, 0.8, 0.0075 from RDB$DATABASE) c
  left join SUBSTANCES u on u.SUBST_ID = c.SUBST_ID;
