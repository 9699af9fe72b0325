-- The sample project, every state: what follows from the state's own numbers, run after the
-- state's script (see sample.ini). Running it again changes nothing.

-- A source with a single evolving source and no cleaning unit emits just what that evolving
-- source gives off: its evolving data are the source's emissions.
insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, EMIS_TYPE, GS, TY, METHOD)
  select d.SITE_ID, d.EMISSRC_ID, v.EVOLSRC_ID, d.SUBST_ID, d.EMIS_TYPE, d.GS, d.TY, d.METHOD
  from EMISSION_DATA d
  join EVOLVING_SRC v on v.SITE_ID = d.SITE_ID and v.EMISSRC_ID = d.EMISSRC_ID
  where (select count(*) from EVOLVING_SRC w where w.SITE_ID = d.SITE_ID and w.EMISSRC_ID = d.EMISSRC_ID) = 1
    and not exists (select 1 from GOU g where g.SITE_ID = d.SITE_ID and g.EMISSRC_ID = d.EMISSRC_ID)
    and not exists (select 1 from EVOLVING_DATA e
                    where e.SITE_ID = d.SITE_ID and e.EMISSRC_ID = d.EMISSRC_ID and e.EVOLSRC_ID = v.EVOLSRC_ID
                      and e.SUBST_ID = d.SUBST_ID and e.EMIS_TYPE = d.EMIS_TYPE);

-- The concentration in the gas (mg/m3 = g/s x 1000 / m3/s) where the gas volume is known, and
-- the hourly emission (kg/h = g/s x 3.6); rounded as an engineer writes them down, a trace
-- substance keeping its small digits.
update EMISSION_DATA d set MGM3 = (
    select case when d.GS * 1000 / s.VOLUME >= 10 then round(d.GS * 1000 / s.VOLUME, 1)
                when d.GS * 1000 / s.VOLUME >= 0.01 then round(d.GS * 1000 / s.VOLUME, 3)
                else round(d.GS * 1000 / s.VOLUME, 8) end
    from EMISSION_SRC s where s.SITE_ID = d.SITE_ID and s.EMISSRC_ID = d.EMISSRC_ID and s.VOLUME > 0);
update EMISSION_DATA set KGH = round(GS * 3.6, 9);

update EVOLVING_DATA d set MGM3 = (
    select case when d.GS * 1000 / v.VOLUME >= 10 then round(d.GS * 1000 / v.VOLUME, 1)
                when d.GS * 1000 / v.VOLUME >= 0.01 then round(d.GS * 1000 / v.VOLUME, 3)
                else round(d.GS * 1000 / v.VOLUME, 8) end
    from EVOLVING_SRC v
    where v.SITE_ID = d.SITE_ID and v.EMISSRC_ID = d.EMISSRC_ID and v.EVOLSRC_ID = d.EVOLSRC_ID and v.VOLUME > 0);
update EVOLVING_DATA set KGH = round(GS * 3.6, 9);
