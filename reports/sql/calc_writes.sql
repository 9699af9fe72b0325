-- Writing the dispersion database (after its tables, sql/calc.sql): the results procedures, the
-- task lists that follow the transfer's lists, and the removal of a deleted substance's rows.

set term ^ ;

-- ---- results -------------------------------------------------------------------------------

-- The city results are kept under: the first city of the task (the row the module takes as its
-- city, so the same natural order), or 1 while the task has none.
create procedure RES_CITY returns (CITY_ID integer) as
begin
  CITY_ID = null;
  select first 1 CITY_ID from TASK_C into :CITY_ID;
  CITY_ID = coalesce(CITY_ID, 1);
end^

-- Which tables a calculated point of a site belongs to. The engine's records do not say, so the
-- point itself does: NODE when it lies on the grid of its calculation site, PNT when it is one
-- of the separate points (whatever site it came with: the engine gives separate points no site,
-- and the importer files them under the site before them); a point that is neither is a point
-- of largest concentration. (A maximum found exactly on a node is therefore shown with the grid.)
-- The exchange files carry coordinates to the centimetre, so a point comes back up to half a
-- centimetre off along each axis (0.71 cm in a turned grid): one centimetre is the same place.
create procedure RES_KINDS (SITE_ID integer, X double precision, Y double precision)
  returns (NODE smallint, PNT smallint) as
declare variable TOL double precision = 0.01;
declare variable CX double precision;
declare variable CY double precision;
declare variable L double precision;
declare variable W double precision;
declare variable DX double precision;
declare variable DY double precision;
declare variable A double precision;
declare variable U double precision;
declare variable V double precision;
declare variable FOUND smallint = 0;
begin
  NODE = 0;
  PNT = 0;
  if (X is null or Y is null) then exit;
  if (exists(select 1 from POINTS p
             where p.X between :X - :TOL and :X + :TOL and p.Y between :Y - :TOL and :Y + :TOL)) then
    PNT = 1;
  select coalesce(X, 0), coalesce(Y, 0), coalesce(L, 0), coalesce(W, 0), DX, DY, coalesce(ANGLE, 0) * pi() / 180, 1
    from CALC_SITES where SITE_ID = :SITE_ID
    into :CX, :CY, :L, :W, :DX, :DY, :A, :FOUND;
  if (FOUND = 0) then exit;
  -- The point in the grid's own frame, measured from its first node.
  U = (X - CX) * cos(A) + (Y - CY) * sin(A) + L / 2;
  V = (Y - CY) * cos(A) - (X - CX) * sin(A) + W / 2;
  -- Within the grid, and a whole number of steps from its first line (a grid without a step on
  -- an axis has that one line).
  if (U < -TOL or U > L + TOL or V < -TOL or V > W + TOL) then exit;
  if (coalesce(DX, 0) > 0) then U = U - round(U / DX) * DX;
  if (coalesce(DY, 0) > 0) then V = V - round(V / DY) * DY;
  if (abs(U) <= TOL and abs(V) <= TOL) then NODE = 1;
end^

-- The stored rows of one table of results: grid nodes (0) and separate points (2) column by
-- column as the printed form groups them (X ascending, and in each column north to south, Y
-- descending); points of largest concentration (1) from the largest down. A city not given is
-- the one PROC_RES_BI stores under; a site or substance not given reads nothing.
create procedure PROC_RES ("city_id" integer, "site_id" integer, "subst_id" bigint, "tab_id" integer)
  returns (CITY_ID integer, SITE_ID integer, SUBST_ID bigint, X double precision, Y double precision,
           MG_M3 double precision, GDK double precision, DIR double precision, MS double precision,
           EMISSRC_ID1 integer, EMISSRC_ID2 integer, EMISSRC_ID3 integer, EMISSRC_ID4 integer, EMISSRC_ID5 integer,
           CONTRIB1 double precision, CONTRIB2 double precision, CONTRIB3 double precision, CONTRIB4 double precision,
           CONTRIB5 double precision) as
declare variable CITY integer;
begin
  CITY = "city_id";
  if (CITY is null) then execute procedure RES_CITY returning_values :CITY;
  if ("tab_id" = 1) then
    for select CITY_ID, SITE_ID, SUBST_ID, X, Y, MG_M3, GDK, DIR, MS, EMISSRC_ID1, EMISSRC_ID2, EMISSRC_ID3, EMISSRC_ID4,
               EMISSRC_ID5, CONTRIB1, CONTRIB2, CONTRIB3, CONTRIB4, CONTRIB5
        from RESULTS
        where SUBST_ID = :"subst_id" and SITE_ID = :"site_id" and CITY_ID = :CITY and TAB_ID = 1
        order by GDK desc, MG_M3 desc, X, Y desc
        into :CITY_ID, :SITE_ID, :SUBST_ID, :X, :Y, :MG_M3, :GDK, :DIR, :MS, :EMISSRC_ID1, :EMISSRC_ID2, :EMISSRC_ID3,
             :EMISSRC_ID4, :EMISSRC_ID5, :CONTRIB1, :CONTRIB2, :CONTRIB3, :CONTRIB4, :CONTRIB5
    do suspend;
  else
    for select CITY_ID, SITE_ID, SUBST_ID, X, Y, MG_M3, GDK, DIR, MS, EMISSRC_ID1, EMISSRC_ID2, EMISSRC_ID3, EMISSRC_ID4,
               EMISSRC_ID5, CONTRIB1, CONTRIB2, CONTRIB3, CONTRIB4, CONTRIB5
        from RESULTS
        where SUBST_ID = :"subst_id" and SITE_ID = :"site_id" and CITY_ID = :CITY and TAB_ID = :"tab_id"
        order by X, Y desc
        into :CITY_ID, :SITE_ID, :SUBST_ID, :X, :Y, :MG_M3, :GDK, :DIR, :MS, :EMISSRC_ID1, :EMISSRC_ID2, :EMISSRC_ID3,
             :EMISSRC_ID4, :EMISSRC_ID5, :CONTRIB1, :CONTRIB2, :CONTRIB3, :CONTRIB4, :CONTRIB5
    do suspend;
end^

-- Removes the stored point of a site and substance (or group), from every table it is in.
create procedure PROC_RES_BD (SITE_ID integer, SUBST_ID bigint, X double precision, Y double precision) as
declare variable CITY integer;
declare variable TAB smallint = 0;
begin
  execute procedure RES_CITY returning_values :CITY;
  -- Kind by kind: an equality on every segment of the index finds the row itself (a list of
  -- kinds would read the whole table of the substance).
  while (TAB <= 2) do
  begin
    delete from RESULTS
      where SUBST_ID is not distinct from :SUBST_ID and SITE_ID is not distinct from :SITE_ID and CITY_ID = :CITY
        and TAB_ID = :TAB and X is not distinct from :X and Y is not distinct from :Y;
    TAB = TAB + 1;
  end
end^

-- Stores one calculated point; the same site, substance and place stored again replaces it.
-- Its tables are those RES_KINDS finds now (a grid or a point changed since the last storing
-- moves the row).
create procedure PROC_RES_BI (SITE_ID integer, SUBST_ID bigint, X double precision, Y double precision,
  MG_M3 double precision, GDK double precision, DIR double precision, MS double precision,
  EMISSRC_ID1 integer, EMISSRC_ID2 integer, EMISSRC_ID3 integer, EMISSRC_ID4 integer, EMISSRC_ID5 integer,
  CONTRIB1 double precision, CONTRIB2 double precision, CONTRIB3 double precision, CONTRIB4 double precision,
  CONTRIB5 double precision) as
declare variable CITY integer;
declare variable NODE smallint;
declare variable PNT smallint;
declare variable TAB smallint = 0;
begin
  execute procedure RES_CITY returning_values :CITY;
  execute procedure RES_KINDS (:SITE_ID, :X, :Y) returning_values :NODE, :PNT;
  while (TAB <= 2) do
  begin
    delete from RESULTS
      where SUBST_ID is not distinct from :SUBST_ID and SITE_ID is not distinct from :SITE_ID and CITY_ID = :CITY
        and TAB_ID = :TAB and X is not distinct from :X and Y is not distinct from :Y;
    if ((TAB = 0 and NODE = 1) or (TAB = 2 and PNT = 1) or (TAB = 1 and NODE = 0 and PNT = 0)) then
      insert into RESULTS (CITY_ID, SITE_ID, SUBST_ID, TAB_ID, X, Y, MG_M3, GDK, DIR, MS, EMISSRC_ID1, EMISSRC_ID2,
                           EMISSRC_ID3, EMISSRC_ID4, EMISSRC_ID5, CONTRIB1, CONTRIB2, CONTRIB3, CONTRIB4, CONTRIB5)
        values (:CITY, :SITE_ID, :SUBST_ID, :TAB, :X, :Y, :MG_M3, :GDK, :DIR, :MS, :EMISSRC_ID1, :EMISSRC_ID2,
                :EMISSRC_ID3, :EMISSRC_ID4, :EMISSRC_ID5, :CONTRIB1, :CONTRIB2, :CONTRIB3, :CONTRIB4, :CONTRIB5);
    TAB = TAB + 1;
  end
end^

-- ---- the task follows the object -------------------------------------------------------------

-- A site or substance the transfer finds in the object for the first time is calculated (with
-- the name it has in the input tables); one the object no longer has is not. The user's choice
-- among the others stays as it is: a transfer that finds a known site again changes nothing.
create trigger PROD_SITES_CALC_AI for PROD_SITES_CALC active after insert position 0 as
begin
  if (not exists(select 1 from PROD_SITES_C where CITY_ID = new.CITY_ID and SITE_ID = new.SITE_ID)) then
    insert into PROD_SITES_C (CITY_ID, SITE_ID, SITE_NAME)
      values (new.CITY_ID, new.SITE_ID,
              (select SITE_NAME from PROD_SITES where CITY_ID = new.CITY_ID and SITE_ID = new.SITE_ID));
end^

create trigger PROD_SITES_CALC_AD for PROD_SITES_CALC active after delete position 0 as
begin
  delete from PROD_SITES_C where CITY_ID = old.CITY_ID and SITE_ID = old.SITE_ID;
end^

create trigger SUBSTANCES_CALC_AI for SUBSTANCES_CALC active after insert position 0 as
begin
  if (not exists(select 1 from SUBSTANCES_C where SUBST_ID = new.SUBST_ID)) then
    insert into SUBSTANCES_C (SUBST_ID, SUBST_NAME)
      values (new.SUBST_ID, (select SUBST_NAME from SUBSTANCES where SUBST_ID = new.SUBST_ID));
end^

create trigger SUBSTANCES_CALC_AD for SUBSTANCES_CALC active after delete position 0 as
begin
  delete from SUBSTANCES_C where SUBST_ID = old.SUBST_ID;
end^

-- ---- deleting a substance ------------------------------------------------------------------

-- Deleting a substance removes every row that refers to it: its emissions, its background, its
-- place in the task and in the transfer's list, and its results. (Results carry a group's number
-- in the same column: a group numbered like the code of a substance without a 2ТП part loses
-- its results with that substance.)
create trigger SUBSTANCES_AD for SUBSTANCES active after delete position 0 as
begin
  delete from EMISSION_DATA where SUBST_ID = old.SUBST_ID;
  delete from BACKGROUND where SUBST_ID = old.SUBST_ID;
  delete from SUBSTANCES_C where SUBST_ID = old.SUBST_ID;
  delete from SUBSTANCES_CALC where SUBST_ID = old.SUBST_ID;
  delete from RESULTS where SUBST_ID = old.SUBST_ID;
end^

set term ; ^
