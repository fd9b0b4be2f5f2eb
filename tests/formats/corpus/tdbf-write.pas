{ SPDX-License-Identifier: GPL-3.0-or-later }
{ SPDX-FileCopyrightText: 2026 MORVIL authors }
{ Writes a small dBase file with Free Pascal's TDbf at the table level given:
    tdbf-write FILE.dbf LEVEL
  Three records: one full, one with every value left null, one with a
  negative integer, a time stamp at the Unix epoch and a negative float.
  Its text is Windows-1252 bytes (the "e" with accents below). }
program tdbfwrite;
{$mode objfpc}{$H+}
uses SysUtils, DB, dbf;
var
  T: TDbf;
begin
  T := TDbf.Create(nil);
  T.FilePathFull := ExtractFilePath(ParamStr(1));
  T.TableName := ExtractFileName(ParamStr(1));
  T.TableLevel := StrToInt(ParamStr(2));
  T.FieldDefs.Add('NOM', ftString, 30);
  T.FieldDefs.Add('ENFANTS', ftInteger);
  T.FieldDefs.Add('VU_LE', ftDateTime);
  T.FieldDefs.Add('TAUX', ftFloat);
  T.FieldDefs.Add('NOTES', ftMemo);
  T.CreateTable;
  T.Open;
  T.Append;
  T.FieldByName('NOM').AsString := 'Dupr'#233;
  T.FieldByName('ENFANTS').AsInteger := 2;
  T.FieldByName('VU_LE').AsDateTime := EncodeDate(2026, 12, 22) + EncodeTime(8, 30, 5, 0);
  T.FieldByName('TAUX').AsFloat := 0.5;
  T.FieldByName('NOTES').AsString := 'Pr'#233'f'#232're le matin';
  T.Post;
  T.Append;
  T.FieldByName('NOM').AsString := 'Blanc';
  T.Post;
  T.Append;
  T.FieldByName('NOM').AsString := 'Smith';
  T.FieldByName('ENFANTS').AsInteger := -7;
  T.FieldByName('VU_LE').AsDateTime := EncodeDate(1970, 1, 1);
  T.FieldByName('TAUX').AsFloat := -1.25;
  T.FieldByName('NOTES').AsString := 'Plain ASCII';
  T.Post;
  T.Close;
  T.Free;
end.
